#pragma once
// Our reader of DDS files: the 128-byte header (magic "DDS ", header size
// 124, pixel-format size 32), DXT1 to DXT5 and the uncompressed pixel
// formats given by bit masks (RGB, luminance, alpha, bump du/dv) or by a
// Direct3D format number in the four-character field. Every offset is
// checked against the size of the data: level 0 must be whole, lower levels
// are read as far as the data holds them. Cube maps give their first face;
// volume textures and the extended ("DX10") header are not read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/Image.h"

namespace d3dx {

struct DdsLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  size_t offset = 0;  // from the start of the file
  size_t size = 0;
};

struct DdsLayout {
  ImageInfo info;  // mipLevels counts the levels in `levels`
  std::vector<DdsLevel> levels;
};

bool HasDdsMagic(const uint8_t* data, size_t size);

ImageResult ReadDdsLayout(const uint8_t* data, size_t size, DdsLayout& out);

// Reads the header and decodes up to `maxLevels` levels (at least level 0)
// into 32-bit pictures.
ImageResult DecodeDds(const uint8_t* data, size_t size, uint32_t maxLevels, std::vector<ArgbImage>& levels,
                      ImageInfo& info);

}  // namespace d3dx
