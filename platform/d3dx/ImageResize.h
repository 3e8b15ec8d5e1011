#pragma once
// Colour key, scaling and mip levels on the 32-bit working picture.
//
// The default filter stands in for Direct3D's default texture filters
// (triangle for scaling, box for mip levels): when a side shrinks, each
// target texel is the area-weighted mean of the source texels it covers;
// when a side grows, the target texel is interpolated linearly between the
// two nearest source texel centres (edges clamped). Each of the four
// channels is filtered on its own, alpha included, so a texel made
// transparent black by the colour key darkens and thins its neighbours as it
// does under Direct3D. A mip level is made from the level above it by the
// same area mean, which is a 2 x 2 box when the sides are even. No dithering.
#include <cstdint>

#include "platform/d3dx/Image.h"

namespace d3dx {

enum class ImageFilter {
  Default,  // as described above
  Point,    // the nearest source texel
};

// Every texel equal to `key` (0xAARRGGBB, all 32 bits compared) becomes
// transparent black. A key of 0 keys nothing.
void ApplyColorKey(ArgbImage& picture, uint32_t key);

ArgbImage ResizeImage(const ArgbImage& source, uint32_t width, uint32_t height,
                      ImageFilter filter = ImageFilter::Default);

// The next level of a chain: half each side (never below 1).
ArgbImage NextMipLevel(const ArgbImage& level, ImageFilter filter = ImageFilter::Default);

}  // namespace d3dx
