#pragma once
// DXT1 to DXT5 blocks: one 4 x 4 block of texels to and from ARGB numbers
// (0xAARRGGBB), texels row by row. DXT2 and DXT4 are read and written as
// DXT3 and DXT5 (their colours are taken as they stand).
#include <cstdint>

#include "platform/d3dx/ImageFormat.h"

namespace d3dx {

// `block` holds 8 bytes for DXT1, 16 for the others.
void DecodeDxtBlock(ImageFormat format, const uint8_t* block, uint32_t texels[16]);

// DXT1 keeps one bit of alpha: a block with a texel below alpha 128 uses the
// three-colour mode, whose fourth entry is transparent black.
void EncodeDxtBlock(ImageFormat format, const uint32_t texels[16], uint8_t* block);

}  // namespace d3dx
