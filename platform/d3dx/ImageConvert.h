#pragma once
// Conversion between the 32-bit working picture and the texel formats.
//
// Channels are scaled with rounding (8 bits to n bits and back). Luminance
// is 0.2125 R + 0.7154 G + 0.0721 B. Reading a format fills what it lacks:
// a missing alpha reads 255, a missing colour channel 255, and the alpha-only
// format reads black. The signed bump format V8U8 stores u from red and v
// from green as offsets from 128 (red 128 is u 0, red 0 is u -128), and
// reads back with blue and alpha 255.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx/Image.h"

namespace d3dx {

// One texel of a non-block format as the low bytes of a number, from ARGB
// (0xAARRGGBB) and back. Zero for formats this layer does not know.
uint64_t PackTexel(ImageFormat format, uint32_t argb);
uint32_t UnpackTexel(ImageFormat format, uint64_t texel);

// Writes the picture into one level of `format` (block formats repeat the
// edge texels into blocks that stick out).
ImageResult EncodeLevel(const ArgbImage& picture, ImageFormat format, ImageLevel& out);

// Reads a level of `format` of the given size from `size` bytes, rows
// `pitch` bytes apart (0: the format's own pitch). InvalidData when the
// bytes do not hold the whole level.
ImageResult DecodeLevel(ImageFormat format, const uint8_t* data, size_t size, uint32_t width,
                        uint32_t height, uint32_t pitch, ArgbImage& out);

}  // namespace d3dx
