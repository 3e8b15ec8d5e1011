#pragma once
// Texel formats of textures and image files, numbered as Direct3D 9 numbers
// them (stored settings and resource tables carry these numbers), and the
// memory layout of one mip level in each: rows top to bottom, little-endian
// texels, channels from the low bits up as the name reads from the right
// (A8R8G8B8 is the bytes B, G, R, A). Block formats store 4 x 4 texel blocks
// row by row; a level smaller than a block still takes one block.
#include <cstdint>

#include "platform/gfx/Format.h"

namespace d3dx {

using gfx::MakeFourCC;
// The device's formats: the image layer handles the texel formats among them.
using ImageFormat = gfx::Format;

// What a texel is made of.
enum class TexelKind : uint8_t {
  None,       // not a format of this layer
  Rgb,        // colour channels (any of them may be missing) and maybe alpha
  Luminance,  // one grey channel and maybe alpha
  Alpha,      // alpha only; colour reads as black
  SignedUV,   // two signed channels (bump offsets)
  Block,      // DXT blocks
};

// Bit masks of the channels of one texel (up to 64 bits wide).
struct TexelLayout {
  TexelKind kind = TexelKind::None;
  uint8_t bytes = 0;  // per texel; per 4 x 4 block for block formats
  uint64_t red = 0, green = 0, blue = 0, alpha = 0;  // luminance in `red`, u in `red`, v in `green`
};

TexelLayout LayoutOf(ImageFormat format);
bool IsSupportedFormat(ImageFormat format);
bool IsBlockFormat(ImageFormat format);
bool FormatHasAlpha(ImageFormat format);

// Bytes between two rows of a level (block rows for block formats), the
// number of such rows, and the bytes of the whole level.
uint32_t LevelPitch(ImageFormat format, uint32_t width);
uint32_t LevelRows(ImageFormat format, uint32_t height);
uint64_t LevelBytes(ImageFormat format, uint32_t width, uint32_t height);

// The number of levels of a complete chain down to 1 x 1, and the side of
// level `level` of a chain whose top side is `side` (never below 1).
uint32_t FullMipCount(uint32_t width, uint32_t height);
uint32_t MipSide(uint32_t side, uint32_t level);

}  // namespace d3dx
