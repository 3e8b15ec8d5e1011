#pragma once
// The final picture's filter as the software rasteriser gives it when the
// picture is drawn 1:1 from its source: every pixel samples 1/128 texel
// right of and below its texel's centre (pre-transformed positions move by
// 63/128 of a pixel, the texture coordinates by half a texel), so the
// linear filter's weights are 2/256 for the next column and the next row,
// each step rounded to eight bits: per byte,
//   across = a + ((2 (b - a) + 128) >> 8), the same for c and d below,
//   result = across(a, b) + ((2 (across(c, d) - across(a, b)) + 128) >> 8).
// A flat area gives back its texels; only edges of 64 steps or more move.
// Whether the device's own draw gives these bytes is checked where it is
// used (see CBitmapControler::BlendFinalPicture).
#include <cstddef>
#include <cstdint>

namespace neighbour_blend {

// One byte of the blend across: `a` with its neighbour `b` at 2/256.
constexpr uint8_t Step(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>(a + ((2 * (b - a) + 128) >> 8));
}

// `height` rows of `width` four-byte pixels into `destination`, each from
// its texel, the next column's, the next row's and the one diagonally
// below: the source has width + 1 columns and height + 1 rows. `opaque`
// writes every alpha byte as 255 (a source without alpha, which the
// sampler reads as opaque whatever its fourth byte holds).
void Blend(const uint8_t* source, size_t sourcePitch, int32_t width, int32_t height, uint8_t* destination,
           size_t destinationPitch, bool opaque = false);

}  // namespace neighbour_blend
