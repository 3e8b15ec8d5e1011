#pragma once
#include <cstdint>

#include "foundation/MersenneTwister.h"

// The engine's random generator: MT19937 with two output forms of its own.
// A generator that was never seeded gives the reference sequence of seed
// 5489.
class CRandom {
 public:
  constexpr CRandom() = default;

  // Seeds with the calendar time in seconds: two seeds within one second
  // give the same sequence.
  void Seed();
  void Seed(uint32_t seed) { m_Twister.Seed(seed); }
  // A real in [0, 1], both ends included.
  double GetReal() { return ScaleReal(m_Twister.Next()); }
  // An integer from 0 to n (from n to 0 for a negative n); n itself only for
  // the top output.
  int32_t GetInt(int32_t n) { return ScaleInt(m_Twister.Next(), n); }
  // The next raw 32-bit output.
  uint32_t GetRaw() { return m_Twister.Next(); }

  // The two output forms for a given raw output y.
  static double ScaleReal(uint32_t y) { return y * (1.0 / 4294967295.0); }
  // y x n / (2^32 - 1) in extended precision, truncated toward zero. The
  // reciprocal rounds up in the 64-bit mantissa, so the top output gives
  // exactly n and no other output reaches the next integer.
  static int32_t ScaleInt(uint32_t y, int32_t n) {
    static constexpr long double kReciprocal = 1.0L / 4294967295.0L;
    return static_cast<int32_t>(static_cast<long double>(y) * n * kReciprocal);
  }

 private:
  MersenneTwister m_Twister;
};

// Effects, particles, transitions, shake, sounds, units and most games.
extern CRandom EngineRandom;
// The arena shooter's waves and the run game; seeded again at every level
// change.
extern CRandom LevelRandom;
