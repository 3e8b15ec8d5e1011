#pragma once
// Image files decoded from memory, by their content rather than their name:
// DDS by our own reader, PNG, JPEG, BMP and TGA through stb_image. Nothing
// else is taken, even where the decoder underneath could read it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/Image.h"

namespace d3dx {

// The container the bytes look like, or false when they look like none.
bool SniffImageFileFormat(const uint8_t* data, size_t size, ImageFileFormat& format);

// Reads only the header. The format of a PNG, JPEG, BMP or TGA picture is
// A8R8G8B8 with an alpha channel, X8R8G8B8 without, L8 or A8L8 for grey.
ImageResult GetImageInfoFromMemory(const void* data, size_t size, ImageInfo& info);

// Decodes the picture (and, for DDS, up to `maxLevels` of its stored mip
// levels, at least one). `info` is filled as soon as the header is read,
// also when decoding fails after it.
ImageResult DecodeImageFromMemory(const void* data, size_t size, uint32_t maxLevels,
                                  std::vector<ArgbImage>& levels, ImageInfo& info);

}  // namespace d3dx
