#include "render/NeighbourBlend.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace neighbour_blend {

namespace {

// `bytes` bytes of Step(a[i], b[i]) into out[i], with every fourth byte
// (the alpha of B, G, R, A pixels) set to 255 when `opaque`.
void StepRow(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t bytes, bool opaque = false) {
  size_t i = 0;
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
