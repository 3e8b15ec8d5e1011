#pragma once
// Device textures made from the image layer's pictures: blank textures,
// textures holding decoded image levels, and constant fills of every level.
#include <cstdint>

#include "platform/d3dx/Image.h"
#include "platform/gfx/device.h"

namespace d3dx {

// A texture of `mipLevels` levels (0 or kSizeDefault: a full chain). The
// device's result; `*out` is null on failure.
gfx::Result CreateTexture(gfx::Device* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                          gfx::Format format, gfx::Pool pool, gfx::Texture** out);

// A texture of the image's size, format and level count holding its levels.
gfx::Result CreateTextureFromImage(gfx::Device* device, const Image& image, uint32_t usage, gfx::Pool pool,
                                   gfx::Texture** out);

// Copies the image's levels into the texture's levels (as many as both
// have; a level whose size differs is refused).
gfx::Result UploadImage(gfx::Texture* texture, const Image& image);

// Sets every texel of every level of the texture to the colour 0xAARRGGBB,
// converted to the texture's format.
gfx::Result FillTexture(gfx::Texture* texture, uint32_t argb);

}  // namespace d3dx
