#pragma once
// The records of the image layer: a working picture of 32-bit texels, a
// texture's levels in their own format, what a file says about its image,
// and the outcome of a call.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/ImageFormat.h"

namespace d3dx {

// The largest image this layer decodes: at most kMaxImageSide a side and
// kMaxImagePixels in all. A picture at the limit decodes in well under a
// second on a loaded test machine (a full-colour PNG of 2048 x 2048 in 0.3
// to 0.7 s; 8192 x 8192 took about 8 s), so no one picture holds a load up
// for long. Bigger images (or headers that claim them) are refused before
// any pixel memory is taken.
constexpr uint32_t kMaxImageSide = 4096;
constexpr uint64_t kMaxImagePixels = uint64_t{2048} * 2048;

// Whether an image of that size lies beyond the limits above.
constexpr bool IsTooLargeImage(uint32_t width, uint32_t height) {
  return width > kMaxImageSide || height > kMaxImageSide || uint64_t{width} * height > kMaxImagePixels;
}

enum class ImageResult {
  Ok,
  InvalidData,  // not an image, truncated, or a header that contradicts itself
  Unsupported,  // a real image of a kind or format this layer does not read or write
  TooLarge,     // beyond kMaxImageSide or kMaxImagePixels, or a request beyond them
};

// The container of the file; numbers as Direct3D's image file formats.
enum class ImageFileFormat : uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

// What the file says about its image (the source, before any scaling).
struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 1;
  uint32_t mipLevels = 1;
  ImageFormat format = ImageFormat::Unknown;
  ImageFileFormat fileFormat = ImageFileFormat::Bmp;
  bool cubeMap = false;  // a DDS cube map; only its first face is read
};

// A picture of 32-bit texels in the bytes B, G, R, A (A8R8G8B8 layout,
// rows `width * 4` bytes apart, top row first).
struct ArgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bytes;

  ArgbImage() = default;
  ArgbImage(uint32_t w, uint32_t h) : width(w), height(h), bytes(size_t(w) * h * 4, 0) {}

  // ARGB as one number (0xAARRGGBB).
  uint32_t At(uint32_t x, uint32_t y) const {
    const uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  void Set(uint32_t x, uint32_t y, uint32_t argb) {
    uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
    p[0] = uint8_t(argb);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb >> 16);
    p[3] = uint8_t(argb >> 24);
  }
};

// One mip level in its format's layout (see ImageFormat.h).
struct ImageLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;  // bytes between rows (block rows)
  std::vector<uint8_t> bytes;
};

// A texture's content: its format and its levels, largest first.
struct Image {
  ImageFormat format = ImageFormat::Unknown;
  std::vector<ImageLevel> levels;

  uint32_t Width() const { return levels.empty() ? 0 : levels[0].width; }
  uint32_t Height() const { return levels.empty() ? 0 : levels[0].height; }
};

}  // namespace d3dx
