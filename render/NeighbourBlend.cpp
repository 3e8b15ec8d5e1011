#include "render/NeighbourBlend.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELVO_BLEND_AVX2 1
#endif

namespace neighbour_blend {

namespace {

#if defined(KELVO_BLEND_AVX2)
// The same 32 bytes at a time, where the processor has AVX2; returns the
// bytes done, the rest left to the caller.
__attribute__((target("avx2"))) inline __m256i StepWide(__m256i x, __m256i y) {
  const __m256i d = _mm256_sub_epi16(y, x);
  return _mm256_add_epi16(x, _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(d, d), _mm256_set1_epi16(128)), 8));
}

__attribute__((target("avx2"))) size_t StepRowWide(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t bytes,
                                                   bool opaque) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = opaque ? _mm256_set1_epi32(static_cast<int>(0xFF000000u)) : zero;
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    // Unpacking and packing both work within each 128-bit half, so the
    // bytes come back in their places.
    const __m256i lo = StepWide(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero));
    const __m256i hi = StepWide(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), alpha));
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// `bytes` bytes of Step(a[i], b[i]) into out[i], with every fourth byte
// (the alpha of B, G, R, A pixels) set to 255 when `opaque`.
void StepRow(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t bytes, bool opaque = false) {
  size_t i = 0;
#if defined(KELVO_BLEND_AVX2)
  if (HasAvx2()) i = StepRowWide(a, b, out, bytes, opaque);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i alpha = opaque ? _mm_set1_epi32(static_cast<int>(0xFF000000u)) : zero;
  auto step = [&](__m128i x, __m128i y) {
    const __m128i d = _mm_sub_epi16(y, x);
    return _mm_add_epi16(x, _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(d, d), half), 8));
  };
  for (; i + 16 <= bytes; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = step(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
    const __m128i hi = step(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
  }
#endif
  for (; i < bytes; ++i) out[i] = opaque && i % 4 == 3 ? 0xFF : Step(a[i], b[i]);
}

}  // namespace

void Blend(const uint8_t* source, size_t sourcePitch, int32_t width, int32_t height, uint8_t* destination,
           size_t destinationPitch, bool opaque) {
  if (width <= 0 || height <= 0) return;
  const size_t bytes = static_cast<size_t>(width) * 4;
  // The blend across of the row above and of the row below, kept from one
  // output row to the next.
  std::vector<uint8_t> rows(2 * bytes);
  uint8_t* above = rows.data();
  uint8_t* below = rows.data() + bytes;
  StepRow(source, source + 4, above, bytes);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* next = source + static_cast<size_t>(y + 1) * sourcePitch;
    StepRow(next, next + 4, below, bytes);
    StepRow(above, below, destination + static_cast<size_t>(y) * destinationPitch, bytes, opaque);
    uint8_t* t = above;
    above = below;
    below = t;
  }
}

}  // namespace neighbour_blend
