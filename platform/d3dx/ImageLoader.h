#pragma once
// Textures made from image files in memory, blank textures and constant
// fills: the CPU side of texture creation, in Direct3D memory layout. The
// drawing device uploads the levels it is given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/d3dx/Image.h"
#include "platform/d3dx/ImageResize.h"

namespace d3dx {

// Sizes and level counts with a meaning of their own (Direct3D's values).
constexpr uint32_t kSizeDefault = 0xFFFFFFFFu;         // side: the file's, rounded up to a power of two; levels: a full chain
constexpr uint32_t kSizeDefaultNonPow2 = 0xFFFFFFFEu;  // side: the file's as it is
constexpr uint32_t kFromFile = 0xFFFFFFFDu;            // side: the file's; levels: as many as the file stores

struct TextureLoadOptions {
  uint32_t width = kSizeDefault;   // 0 reads as kSizeDefault
  uint32_t height = kSizeDefault;  // 0 reads as kSizeDefault
  uint32_t mipLevels = 0;          // 0 or kSizeDefault: a full chain down to 1 x 1
  ImageFormat format = ImageFormat::Unknown;  // Unknown: the file's format
  ImageFilter filter = ImageFilter::Default;
  ImageFilter mipFilter = ImageFilter::Default;
  uint32_t colorKey = 0;  // 0xAARRGGBB made transparent black before scaling; 0 for none
};

// Decodes the file, keys its colour, scales it to the asked size, builds the
// mip chain and converts every level to the asked format. A block format
// rounds each side of the top level up to a multiple of 4. A DDS file's own
// lower levels are used where the top level kept its size and they match
// the chain. `info` (may be null) receives what the file says about its
// image as soon as the header is read.
ImageResult LoadTextureFromMemory(const void* data, size_t size, const TextureLoadOptions& options, Image& out,
                                  ImageInfo* info);

// A zeroed texture of `mipLevels` levels (0 or kSizeDefault: a full chain).
ImageResult CreateBlankImage(uint32_t width, uint32_t height, uint32_t mipLevels, ImageFormat format, Image& out);

// Sets every texel of every level to the colour 0xAARRGGBB.
ImageResult FillImage(Image& image, uint32_t argb);

// The size a file texture is created at: each side at most `maxWidth` (the
// same limit holds for the height), unless the texture is exempt.
struct TextureSize {
  uint32_t width = 0;
  uint32_t height = 0;
};
TextureSize LimitTextureSize(uint32_t width, uint32_t height, uint32_t maxWidth, bool exempt);

// Font images keep their full size: a file name (no folder) whose first five
// characters are "font_", compared case-sensitively.
bool IsFontTextureName(std::string_view fileName);

}  // namespace d3dx
