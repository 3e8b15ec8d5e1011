// Feeds arbitrary bytes to the image decoder (PNG, JPEG, BMP and TGA through
// stb_image, DDS through our reader) and, for a picture that decodes, to the
// texture loader: colour key, scaling to a size, the mip chain and the
// conversion into a format, all picked by the input's last byte. A picture
// that decodes must have the size its header gave.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/ImageDecoder.h"
#include "platform/d3dx/ImageLoader.h"

namespace {

const d3dx::ImageFormat kFormats[] = {
    d3dx::ImageFormat::Unknown,  d3dx::ImageFormat::A8R8G8B8, d3dx::ImageFormat::X8R8G8B8,
    d3dx::ImageFormat::R5G6B5,   d3dx::ImageFormat::A4R4G4B4, d3dx::ImageFormat::A1R5G5B5,
    d3dx::ImageFormat::L8,       d3dx::ImageFormat::A8L8,     d3dx::ImageFormat::A8,
    d3dx::ImageFormat::V8U8,     d3dx::ImageFormat::DXT1,     d3dx::ImageFormat::DXT5,
    d3dx::ImageFormat::A16B16G16R16, d3dx::ImageFormat::R8G8B8, d3dx::ImageFormat::A2R10G10B10,
    d3dx::ImageFormat::DXT3,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  d3dx::ImageInfo info;
  if (d3dx::GetImageInfoFromMemory(data, size, info) != d3dx::ImageResult::Ok) return 0;
  // Keep each run small: the side limit still allows very large pictures.
  if (uint64_t(info.width) * info.height > (uint64_t(1) << 20)) return 0;
  std::vector<d3dx::ArgbImage> levels;
  d3dx::ImageInfo decoded;
  if (d3dx::DecodeImageFromMemory(data, size, 4, levels, decoded) != d3dx::ImageResult::Ok) return 0;
  if (levels.empty() || levels[0].width != info.width || levels[0].height != info.height) __builtin_trap();
  if (levels[0].bytes.size() != size_t(info.width) * info.height * 4) __builtin_trap();

  const uint8_t pick = data[size - 1];
  d3dx::TextureLoadOptions options;
  options.format = kFormats[pick % 16];
  if (pick & 0x10) {
    options.width = 1 + (pick >> 5) * 9;
    options.height = 1 + (pick >> 6) * 13;
  } else if (pick & 0x20) {
    options.width = options.height = d3dx::kSizeDefaultNonPow2;
  }
  options.mipLevels = (pick & 0x40) ? 1 : 0;
  options.filter = (pick & 0x80) ? d3dx::ImageFilter::Point : d3dx::ImageFilter::Default;
  options.colorKey = (pick & 0x08) ? 0xFF000000u : 0;
  d3dx::Image image;
  d3dx::LoadTextureFromMemory(data, size, options, image, nullptr);
  return 0;
}
