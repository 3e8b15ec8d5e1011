/*
 * Describes how each texel format lies in memory and derives level sizes from that. LayoutOf is
 * the single table: the format queries and the pitch, row and byte counts all rest on it, so a new
 * format starts with an entry there. The mip helpers work on sides alone.
 */
#include "platform/d3dx/ImageFormat.h"

namespace d3dx {

// The masks stand in the order red, green, blue, alpha and apply to the texel read as a
// little-endian number. A zero mask marks a missing channel, as for the unused top byte of
// X8R8G8B8. Unlisted formats get kind None and 0 bytes.
TexelLayout LayoutOf(ImageFormat format) {
  using F = ImageFormat;
  using K = TexelKind;
  switch (format) {
    case F::R8G8B8: return {K::Rgb, 3, 0xff0000, 0xff00, 0xff, 0};
    case F::A8R8G8B8: return {K::Rgb, 4, 0xff0000, 0xff00, 0xff, 0xff000000};
    case F::X8R8G8B8: return {K::Rgb, 4, 0xff0000, 0xff00, 0xff, 0};
    case F::R5G6B5: return {K::Rgb, 2, 0xf800, 0x7e0, 0x1f, 0};
    case F::X1R5G5B5: return {K::Rgb, 2, 0x7c00, 0x3e0, 0x1f, 0};
    case F::A1R5G5B5: return {K::Rgb, 2, 0x7c00, 0x3e0, 0x1f, 0x8000};
    case F::A4R4G4B4: return {K::Rgb, 2, 0xf00, 0xf0, 0xf, 0xf000};
    case F::R3G3B2: return {K::Rgb, 1, 0xe0, 0x1c, 0x3, 0};
    case F::A8: return {K::Alpha, 1, 0, 0, 0, 0xff};
    case F::A8R3G3B2: return {K::Rgb, 2, 0xe0, 0x1c, 0x3, 0xff00};
    case F::X4R4G4B4: return {K::Rgb, 2, 0xf00, 0xf0, 0xf, 0};
    case F::A2B10G10R10: return {K::Rgb, 4, 0x3ff, 0xffc00, 0x3ff00000, 0xc0000000};
    case F::A8B8G8R8: return {K::Rgb, 4, 0xff, 0xff00, 0xff0000, 0xff000000};
    case F::X8B8G8R8: return {K::Rgb, 4, 0xff, 0xff00, 0xff0000, 0};
    case F::G16R16: return {K::Rgb, 4, 0xffff, 0xffff0000, 0, 0};
    case F::A2R10G10B10: return {K::Rgb, 4, 0x3ff00000, 0xffc00, 0x3ff, 0xc0000000};
    case F::A16B16G16R16:
      return {K::Rgb, 8, 0xffff, 0xffff0000, 0xffff00000000ull, 0xffff000000000000ull};
    case F::L8: return {K::Luminance, 1, 0xff, 0, 0, 0};
    case F::A8L8: return {K::Luminance, 2, 0xff, 0, 0, 0xff00};
    case F::A4L4: return {K::Luminance, 1, 0xf, 0, 0, 0xf0};
    case F::L16: return {K::Luminance, 2, 0xffff, 0, 0, 0};
    case F::V8U8: return {K::SignedUV, 2, 0xff, 0xff00, 0, 0};
    case F::DXT1: return {K::Block, 8, 0, 0, 0, 0};
    case F::DXT2:
    case F::DXT3:
    case F::DXT4:
    case F::DXT5: return {K::Block, 16, 0, 0, 0, 0};
    default: return {};
  }
}

bool IsSupportedFormat(ImageFormat format) { return LayoutOf(format).kind != TexelKind::None; }

bool IsBlockFormat(ImageFormat format) { return LayoutOf(format).kind == TexelKind::Block; }

bool FormatHasAlpha(ImageFormat format) {
  TexelLayout l = LayoutOf(format);
  if (l.kind == TexelKind::Block) return true;  // DXT1 has its one-bit alpha
  return l.alpha != 0;
}

uint32_t LevelPitch(ImageFormat format, uint32_t width) {
  TexelLayout l = LayoutOf(format);
  // Partial blocks count whole and zero width counts as one block: DXT1 at width 5 has 2 blocks,
  // 16 bytes. Other formats have no row padding, so R8G8B8 at width 5 takes 15.
  if (l.kind == TexelKind::Block) return ((width + 3) / 4 == 0 ? 1 : (width + 3) / 4) * l.bytes;
  return width * l.bytes;
}

uint32_t LevelRows(ImageFormat format, uint32_t height) {
  if (IsBlockFormat(format)) return (height + 3) / 4 == 0 ? 1 : (height + 3) / 4;
  return height;
}

uint64_t LevelBytes(ImageFormat format, uint32_t width, uint32_t height) {
  // Widened before multiplying so that the product is formed in 64 bits.
  return uint64_t(LevelPitch(format, width)) * LevelRows(format, height);
}

// Halves the longer side until it is 1: 640 x 480 passes 640, 320, 160, 80, 40, 20, 10, 5, 2, 1
// and gives 10.
uint32_t FullMipCount(uint32_t width, uint32_t height) {
  uint32_t side = width > height ? width : height;
  uint32_t count = 1;
  while (side > 1) {
    side >>= 1;
    ++count;
  }
  return count;
}

uint32_t MipSide(uint32_t side, uint32_t level) {
  // Shifting a 32-bit number by 32 or more is undefined, so such levels are answered directly.
  if (level >= 32) return 1;
  side >>= level;
  return side == 0 ? 1 : side;
}

}  // namespace d3dx
