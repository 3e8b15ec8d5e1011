/*
 * Answers how much memory an image takes in a given format. The size functions look the format up
 * in one constant table and then count either pixels or 4x4 blocks, and FormatLevelSize multiplies
 * the pitch by the row count. A format without a row gives a size of 0, so callers can test for
 * that instead of an error.
 */
#include "platform/gfx/FormatInfo.h"

namespace gfx {

namespace {

// A row has either bytes per pixel or bytes per block, and the other is 0; the size functions
// choose their formula by whether blockBytes is set. The two flags mark depth formats and those
// that also carry stencil bits.
const FormatInfo kFormats[] = {
    {Format::R8G8B8, "R8G8B8", 3, 0, false, false},
    {Format::A8R8G8B8, "A8R8G8B8", 4, 0, false, false},
    {Format::X8R8G8B8, "X8R8G8B8", 4, 0, false, false},
    {Format::R5G6B5, "R5G6B5", 2, 0, false, false},
    {Format::X1R5G5B5, "X1R5G5B5", 2, 0, false, false},
    {Format::A1R5G5B5, "A1R5G5B5", 2, 0, false, false},
    {Format::A4R4G4B4, "A4R4G4B4", 2, 0, false, false},
    {Format::R3G3B2, "R3G3B2", 1, 0, false, false},
    {Format::A8, "A8", 1, 0, false, false},
    {Format::A8R3G3B2, "A8R3G3B2", 2, 0, false, false},
    {Format::X4R4G4B4, "X4R4G4B4", 2, 0, false, false},
    {Format::A2B10G10R10, "A2B10G10R10", 4, 0, false, false},
    {Format::A8B8G8R8, "A8B8G8R8", 4, 0, false, false},
    {Format::X8B8G8R8, "X8B8G8R8", 4, 0, false, false},
    {Format::G16R16, "G16R16", 4, 0, false, false},
    {Format::A2R10G10B10, "A2R10G10B10", 4, 0, false, false},
    {Format::A16B16G16R16, "A16B16G16R16", 8, 0, false, false},
    {Format::A8P8, "A8P8", 2, 0, false, false},
    {Format::P8, "P8", 1, 0, false, false},
    {Format::L8, "L8", 1, 0, false, false},
    {Format::A8L8, "A8L8", 2, 0, false, false},
    {Format::A4L4, "A4L4", 1, 0, false, false},
    {Format::V8U8, "V8U8", 2, 0, false, false},
    {Format::L6V5U5, "L6V5U5", 2, 0, false, false},
    {Format::X8L8V8U8, "X8L8V8U8", 4, 0, false, false},
    {Format::Q8W8V8U8, "Q8W8V8U8", 4, 0, false, false},
    {Format::V16U16, "V16U16", 4, 0, false, false},
    {Format::A2W10V10U10, "A2W10V10U10", 4, 0, false, false},
    {Format::UYVY, "UYVY", 2, 0, false, false},
    {Format::R8G8_B8G8, "R8G8_B8G8", 2, 0, false, false},
    {Format::YUY2, "YUY2", 2, 0, false, false},
    {Format::G8R8_G8B8, "G8R8_G8B8", 2, 0, false, false},
    {Format::DXT1, "DXT1", 0, 8, false, false},
    {Format::DXT2, "DXT2", 0, 16, false, false},
    {Format::DXT3, "DXT3", 0, 16, false, false},
    {Format::DXT4, "DXT4", 0, 16, false, false},
    {Format::DXT5, "DXT5", 0, 16, false, false},
    {Format::D16_LOCKABLE, "D16_LOCKABLE", 2, 0, true, false},
    {Format::D32, "D32", 4, 0, true, false},
    {Format::D15S1, "D15S1", 2, 0, true, true},
    {Format::D24S8, "D24S8", 4, 0, true, true},
    {Format::D24X8, "D24X8", 4, 0, true, false},
    {Format::D24X4S4, "D24X4S4", 4, 0, true, true},
    {Format::D16, "D16", 2, 0, true, false},
    {Format::D32F_LOCKABLE, "D32F_LOCKABLE", 4, 0, true, false},
    {Format::D24FS8, "D24FS8", 4, 0, true, true},
    {Format::L16, "L16", 2, 0, false, false},
    {Format::Q16W16V16U16, "Q16W16V16U16", 8, 0, false, false},
    {Format::MULTI2_ARGB8, "MULTI2_ARGB8", 4, 0, false, false},
    {Format::R16F, "R16F", 2, 0, false, false},
    {Format::G16R16F, "G16R16F", 4, 0, false, false},
    {Format::A16B16G16R16F, "A16B16G16R16F", 8, 0, false, false},
    {Format::R32F, "R32F", 4, 0, false, false},
    {Format::G32R32F, "G32R32F", 8, 0, false, false},
    {Format::A32B32G32R32F, "A32B32G32R32F", 16, 0, false, false},
    {Format::CxV8U8, "CxV8U8", 2, 0, false, false},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const FormatInfo* FindFormat(Format format) {
  for (const FormatInfo& f : kFormats)
    if (f.format == format) return &f;
  return nullptr;
}

uint32_t FormatPitch(Format format, uint32_t width) {
  const FormatInfo* f = FindFormat(format);
  if (!f) return 0;
  // A partly filled block still takes full space, so the width is rounded up: DXT1 at width 10
  // needs 3 blocks of 8 bytes, 24 in all, and width 1 still needs 8.
  if (f->blockBytes) return ((width + 3) / 4) * f->blockBytes;
  return width * f->bytesPerPixel;
}

// Counts rows of storage, not of pixels: a block format packs four pixel rows into one, so height
// 10 gives 3. Copy loops must step by this count together with FormatPitch.
uint32_t FormatRows(Format format, uint32_t height) {
  const FormatInfo* f = FindFormat(format);
  if (!f) return 0;
  return f->blockBytes ? (height + 3) / 4 : height;
}

// DXT5 at 10 by 6 is a pitch of 48 times 2 rows, 96 bytes. The product is 32-bit, so the level
// must be smaller than 4 GiB.
uint32_t FormatLevelSize(Format format, uint32_t width, uint32_t height) {
  return FormatPitch(format, width) * FormatRows(format, height);
}

// Counts the levels down to 1x1, the full-size one included: 5x3, 2x1, 1x1 gives 3. A side that
// reaches 1 stays there while the other goes on halving, so the longer side decides. A 0x0 size
// still gives 1.
uint32_t FullMipCount(uint32_t width, uint32_t height) {
  uint32_t n = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++n;
  }
  return n;
}

}  // namespace gfx
