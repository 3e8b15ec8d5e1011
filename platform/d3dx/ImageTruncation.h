#pragma once
// Whether a BMP or TGA file holds all the pixel data its header promises.
// The decoder underneath fills what is missing from a cut file without a
// word; a cut picture is a broken file and is refused instead.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx/Image.h"

namespace d3dx {

// True for the other containers, and for BMP compressions not checked
// here (RLE); false when the data ends before the last pixel.
bool HoldsWholePixelData(const uint8_t* data, size_t size, ImageFileFormat container);

}  // namespace d3dx
