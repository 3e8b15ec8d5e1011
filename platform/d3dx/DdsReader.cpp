/*
 * Reads DDS files in two steps: ReadDdsLayout validates the header, identifies the pixel format
 * and records where each mip level lies, then DecodeDds decodes the wanted levels from those
 * ranges. The layout holds offsets into the caller's data rather than copies. Files with a volume
 * texture or an unmatched pixel format are refused as Unsupported.
 */
#include "platform/d3dx/DdsReader.h"

#include <cstring>

#include "platform/d3dx/ImageConvert.h"

namespace d3dx {
namespace {

constexpr size_t kHeaderEnd = 128;  // magic + 124-byte header

// Pixel-format flags.
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kAlphaOnly = 0x2;
constexpr uint32_t kFourCC = 0x4;
constexpr uint32_t kRgb = 0x40;
constexpr uint32_t kLuminance = 0x20000;
constexpr uint32_t kBumpDuDv = 0x80000;
// Header flags and caps.
constexpr uint32_t kDepthFlag = 0x800000;
constexpr uint32_t kCubeMap = 0x200;
constexpr uint32_t kVolume = 0x200000;

// Does no bounds check; the header reads come after ReadDdsLayout has made sure that all 128 bytes
// are there.
uint32_t Read32(const uint8_t* data, size_t at) {
  return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
         uint32_t(data[at + 3]) << 24;
}

// Formats that files describe by bit masks. One that is missing here is not recognised from its
// masks, even if LayoutOf knows it.
constexpr ImageFormat kMaskFormats[] = {
    ImageFormat::R8G8B8,      ImageFormat::A8R8G8B8, ImageFormat::X8R8G8B8,    ImageFormat::R5G6B5,
    ImageFormat::X1R5G5B5,    ImageFormat::A1R5G5B5, ImageFormat::A4R4G4B4,    ImageFormat::R3G3B2,
    ImageFormat::A8,          ImageFormat::A8R3G3B2, ImageFormat::X4R4G4B4,    ImageFormat::A2B10G10R10,
    ImageFormat::A8B8G8R8,    ImageFormat::X8B8G8R8, ImageFormat::G16R16,      ImageFormat::A2R10G10B10,
    ImageFormat::L8,          ImageFormat::A8L8,     ImageFormat::A4L4,        ImageFormat::V8U8,
    ImageFormat::L16,
};

ImageResult PixelFormatOf(const uint8_t* data, ImageFormat& format) {
  const uint32_t flags = Read32(data, 80);
  const uint32_t fourCC = Read32(data, 84);
  // The four-character code is used directly as the format's enum value, and the masks are then
  // ignored.
  if (flags & kFourCC) {
    ImageFormat f = ImageFormat(fourCC);
    if (!IsSupportedFormat(f)) return ImageResult::Unsupported;  // "DX10" and the rest
    format = f;
    return ImageResult::Ok;
  }
  TexelLayout file;
  const uint32_t bits = Read32(data, 88);
  // Only whole texels of 1 to 4 bytes can match, so 24 bits gives 3 bytes.
  if (bits == 0 || bits % 8 != 0 || bits > 32) return ImageResult::Unsupported;
  file.bytes = uint8_t(bits / 8);
  const uint32_t r = Read32(data, 92), g = Read32(data, 96), b = Read32(data, 100), a = Read32(data, 104);
  // The alpha mask counts only when a flag announces it. A 32-bit file with a leftover mask but no
  // flag is compared with alpha 0.
  const uint32_t alpha = (flags & (kAlphaPixels | kAlphaOnly)) ? a : 0;
  // The kinds are tested in a fixed order and the first flag found decides. Masks the kind does
  // not use are set to 0, so stray values there cannot spoil the comparison.
  if (flags & kBumpDuDv) {
    file = {TexelKind::SignedUV, file.bytes, r, g, 0, 0};
  } else if (flags & kLuminance) {
    file = {TexelKind::Luminance, file.bytes, r, 0, 0, alpha};
  } else if (flags & kRgb) {
    file = {TexelKind::Rgb, file.bytes, r, g, b, alpha};
  } else if (flags & kAlphaOnly) {
    file = {TexelKind::Alpha, file.bytes, 0, 0, 0, a};
  } else {
    return ImageResult::Unsupported;
  }
  for (ImageFormat f : kMaskFormats) {
    TexelLayout l = LayoutOf(f);
    // Every field must agree exactly; there is no nearest match.
    if (l.kind == file.kind && l.bytes == file.bytes && l.red == file.red && l.green == file.green &&
        l.blue == file.blue && l.alpha == file.alpha) {
      format = f;
      return ImageResult::Ok;
    }
  }
  return ImageResult::Unsupported;
}

}  // namespace

bool HasDdsMagic(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

ImageResult ReadDdsLayout(const uint8_t* data, size_t size, DdsLayout& out) {
  out = DdsLayout{};
  if (!HasDdsMagic(data, size) || size < kHeaderEnd) return ImageResult::InvalidData;
  // The header and the pixel-format block state their own sizes, which the format fixes at 124 and
  // 32.
  if (Read32(data, 4) != 124 || Read32(data, 76) != 32) return ImageResult::InvalidData;
  const uint32_t flags = Read32(data, 8);
  const uint32_t height = Read32(data, 12);
  const uint32_t width = Read32(data, 16);
  const uint32_t depth = Read32(data, 24);
  const uint32_t caps2 = Read32(data, 112);
  if (width == 0 || height == 0) return ImageResult::InvalidData;
  // Comes before any level size is computed, so those sums work on bounded sides.
  if (IsTooLargeImage(width, height)) return ImageResult::TooLarge;
  if ((caps2 & kVolume) || ((flags & kDepthFlag) && depth > 1)) return ImageResult::Unsupported;

  ImageFormat format = ImageFormat::Unknown;
  ImageResult r = PixelFormatOf(data, format);
  if (r != ImageResult::Ok) return r;

  out.info.width = width;
  out.info.height = height;
  out.info.format = format;
  out.info.fileFormat = ImageFileFormat::Dds;
  // A cube map is only flagged. The loop below follows a single chain from the end of the header,
  // which is the first face.
  out.info.cubeMap = (caps2 & kCubeMap) != 0;

  // The mip count is believed only as far as a chain can go and the data reaches.
  uint32_t claimed = Read32(data, 28);
  if (claimed == 0) claimed = 1;
  const uint32_t full = FullMipCount(width, height);
  if (claimed > full) claimed = full;
  size_t offset = kHeaderEnd;
  for (uint32_t i = 0; i < claimed; ++i) {
    DdsLevel level;
    level.width = MipSide(width, i);
    level.height = MipSide(height, i);
    uint64_t bytes = LevelBytes(format, level.width, level.height);
    // The offset never passes the size, so the subtraction cannot wrap. With levels of 64, 16 and
    // 4 bytes and 80 bytes after the header, the first two are kept and the third ends the loop.
    if (bytes > size - offset) break;
    level.offset = offset;
    level.size = size_t(bytes);
    offset += level.size;
    out.levels.push_back(level);
  }
  // Not even the largest level fits, so there is nothing to show.
  if (out.levels.empty()) return ImageResult::InvalidData;
  out.info.mipLevels = uint32_t(out.levels.size());
  return ImageResult::Ok;
}

ImageResult DecodeDds(const uint8_t* data, size_t size, uint32_t maxLevels, std::vector<ArgbImage>& levels,
                      ImageInfo& info) {
  levels.clear();
  DdsLayout layout;
  ImageResult r = ReadDdsLayout(data, size, layout);
  if (r != ImageResult::Ok) return r;
  info = layout.info;
  size_t count = layout.levels.size();
  // A limit of 0 still decodes the largest level.
  if (maxLevels < 1) maxLevels = 1;
  if (count > maxLevels) count = maxLevels;
  levels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const DdsLevel& l = layout.levels[i];
    r = DecodeLevel(info.format, data + l.offset, l.size, l.width, l.height, 0, levels[i]);
    // One bad level discards them all, so the caller gets the full count or none. The info stays
    // filled in this case.
    if (r != ImageResult::Ok) {
      levels.clear();
      return r;
    }
  }
  return ImageResult::Ok;
}

}  // namespace d3dx
