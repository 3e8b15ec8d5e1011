/*
 * Produces MT19937 output a whole state at a time: Regenerate rewrites the state words in place,
 * and Fill tempers copies of them from m_Index on. Seed leaves the index at kStateSize, so the
 * seeded words are regenerated before a draw uses them.
 */
#include "foundation/MersenneTwister.h"

// The state regeneration and the tempering vectorise well; built once more
// for AVX2 and picked at load time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELVO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KELVO_VECTOR_CLONES
#endif

namespace {

constexpr int kShift = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;

inline uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far) {
  const uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
  return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

}  // namespace

void MersenneTwister::Seed(uint32_t seed) {
  m_State[0] = seed;
  for (int i = 1; i < kStateSize; ++i) {
    m_State[i] = 1812433253u * (m_State[i - 1] ^ (m_State[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }
  m_Index = kStateSize;
}

KELVO_VECTOR_CLONES void MersenneTwister::Regenerate() {
  if (m_Index == kUnseeded) Seed(5489u);
  uint32_t* mt = m_State;
  int k = 0;
  // The third word wraps round: k = 226 reads mt[623], k = 227 reads mt[0], already renewed in
  // this pass, so the ascending order matters.
  for (; k < kStateSize - kShift; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kShift]);
  for (; k < kStateSize - 1; ++k) mt[k] = Twist(mt[k], mt[k + 1], mt[k + kShift - kStateSize]);
  mt[kStateSize - 1] = Twist(mt[kStateSize - 1], mt[0], mt[kShift - 1]);
  m_Index = 0;
}

KELVO_VECTOR_CLONES void MersenneTwister::Fill(uint32_t* out, size_t count) {
  while (count > 0) {
    if (m_Index >= kStateSize) Regenerate();
    // With the index at 620 and 10 words wanted, this gives 4, then regenerates and gives 6.
    size_t run = static_cast<size_t>(kStateSize - m_Index);
    if (run > count) run = count;
    const uint32_t* src = m_State + m_Index;
    for (size_t i = 0; i < run; ++i) out[i] = Temper(src[i]);
    m_Index += static_cast<int32_t>(run);
    out += run;
    count -= run;
  }
}
