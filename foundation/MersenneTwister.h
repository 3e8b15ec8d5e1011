#pragma once
#include <cstddef>
#include <cstdint>

// The 32-bit Mersenne Twister MT19937 as its authors published it:
// init_genrand seeding (multiplier 1812433253), a 624-word state and
// genrand_int32 with its tempering.
class MersenneTwister {
 public:
  static constexpr int kStateSize = 624;
  // The index of a generator that was never seeded.
  static constexpr int kUnseeded = kStateSize + 1;

  constexpr MersenneTwister() = default;
  explicit MersenneTwister(uint32_t seed) { Seed(seed); }

  // init_genrand; the next draw regenerates the state.
  void Seed(uint32_t seed);
  // genrand_int32. An unseeded generator first seeds itself with 5489.
  uint32_t Next() {
    if (m_Index >= kStateSize) Regenerate();
    return Temper(m_State[m_Index++]);
  }
  // The next `count` outputs, as many calls of Next would give them.
  void Fill(uint32_t* out, size_t count);

  bool IsSeeded() const { return m_Index != kUnseeded; }

  static constexpr uint32_t Temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  // Seeds with 5489 when never seeded, then makes the next 624 words.
  void Regenerate();

  uint32_t m_State[kStateSize] = {};
  int32_t m_Index = kUnseeded;
};
