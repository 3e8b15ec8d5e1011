/*
 * Recognises an image file by its first bytes and turns it into B, G, R, A pictures.
 * SniffImageFileFormat picks the container, and both entry points then branch on it: DDS data goes
 * to the DDS reader, the rest to stb_image. On the stb_image path StbInfo must succeed before any
 * decoding, since it enforces the size limits and makes the narrowing of the byte count to int
 * valid.
 */
#include "platform/d3dx/ImageDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

#include "platform/d3dx/DdsReader.h"
#include "platform/d3dx/ImageTruncation.h"

namespace d3dx {
namespace {

// TGA has no signature at its start, so the 18-byte header is tested for values that agree with
// each other: a colour map goes with types 1 and 9, no map with 2, 3, 10 and 11, and both sides
// must be nonzero.
bool LooksLikeTga(const uint8_t* p, size_t size) {
  if (size < 18) return false;
  const uint8_t mapType = p[1], type = p[2], bits = p[16];
  if (mapType == 1) {
    if (type != 1 && type != 9) return false;
    const uint8_t entryBits = p[7];
    if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32) return false;
  } else if (mapType == 0) {
    if (type != 2 && type != 3 && type != 10 && type != 11) return false;
  } else {
    return false;
  }
  if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
  const uint32_t w = p[12] | p[13] << 8, h = p[14] | p[15] << 8;
  return w != 0 && h != 0;
}

ImageFormat FormatOfChannels(int channels) {
  switch (channels) {
    case 1: return ImageFormat::L8;
    case 2: return ImageFormat::A8L8;
    case 3: return ImageFormat::X8R8G8B8;
    default: return ImageFormat::A8R8G8B8;
  }
}

ImageResult StbInfo(const uint8_t* data, size_t size, ImageFileFormat container, ImageInfo& info) {
  if (size > size_t(INT_MAX)) return ImageResult::TooLarge;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) return ImageResult::InvalidData;
  if (w <= 0 || h <= 0) return ImageResult::InvalidData;
  // Filled before the limit test, so a picture refused as TooLarge still reports its size and
  // format. The failures above leave info untouched.
  info = ImageInfo{};
  info.width = uint32_t(w);
  info.height = uint32_t(h);
  info.format = FormatOfChannels(channels);
  info.fileFormat = container;
  if (IsTooLargeImage(info.width, info.height)) return ImageResult::TooLarge;
  return ImageResult::Ok;
}

}  // namespace

// The order matters: formats with a signature are tried first and TGA last, because its header
// test is the loosest. When nothing matches, format is not written.
bool SniffImageFileFormat(const uint8_t* data, size_t size, ImageFileFormat& format) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (data == nullptr) return false;
  if (HasDdsMagic(data, size)) {
    format = ImageFileFormat::Dds;
  } else if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    format = ImageFileFormat::Png;
  } else if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
    format = ImageFileFormat::Jpg;
  } else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    format = ImageFileFormat::Bmp;
  } else if (LooksLikeTga(data, size)) {
    format = ImageFileFormat::Tga;
  } else {
    return false;
  }
  return true;
}

ImageResult GetImageInfoFromMemory(const void* data, size_t size, ImageInfo& info) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  ImageFileFormat container;
  if (!SniffImageFileFormat(bytes, size, container)) return ImageResult::InvalidData;
  if (container == ImageFileFormat::Dds) {
    DdsLayout layout;
    ImageResult r = ReadDdsLayout(bytes, size, layout);
    if (r == ImageResult::Ok) info = layout.info;
    return r;
  }
  return StbInfo(bytes, size, container, info);
}

ImageResult DecodeImageFromMemory(const void* data, size_t size, uint32_t maxLevels,
                                  std::vector<ArgbImage>& levels, ImageInfo& info) {
  levels.clear();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  ImageFileFormat container;
  if (!SniffImageFileFormat(bytes, size, container)) return ImageResult::InvalidData;
  if (container == ImageFileFormat::Dds) return DecodeDds(bytes, size, maxLevels, levels, info);

  ImageResult r = StbInfo(bytes, size, container, info);
  if (r != ImageResult::Ok) return r;
  if (!HoldsWholePixelData(bytes, size, container)) return ImageResult::InvalidData;
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for R, G, B, A whatever the file holds: grey is repeated into the three
  // colours and a missing alpha becomes 255. The buffer belongs to this function, so the paths
  // below release it.
  stbi_uc* rgba = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
  if (rgba == nullptr) return ImageResult::InvalidData;
  // The copy loop is sized by the header's numbers, so a buffer of other dimensions must not reach
  // it.
  if (uint32_t(w) != info.width || uint32_t(h) != info.height) {
    stbi_image_free(rgba);
    return ImageResult::InvalidData;
  }
  ArgbImage picture(info.width, info.height);
  const size_t count = size_t(info.width) * info.height;
  // Swaps red and blue, as stb_image puts red first and ArgbImage puts blue first.
  for (size_t i = 0; i < count; ++i) {
    picture.bytes[i * 4 + 0] = rgba[i * 4 + 2];
    picture.bytes[i * 4 + 1] = rgba[i * 4 + 1];
    picture.bytes[i * 4 + 2] = rgba[i * 4 + 0];
    picture.bytes[i * 4 + 3] = rgba[i * 4 + 3];
  }
  stbi_image_free(rgba);
  levels.push_back(std::move(picture));
  return ImageResult::Ok;
}

}  // namespace d3dx
