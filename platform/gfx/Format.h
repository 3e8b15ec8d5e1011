/*
 * Gives each pixel layout one fixed 32-bit number, either a small integer or four packed
 * characters. Since stored data holds these numbers, changing one would make existing data mean
 * another format.
 */
#pragma once
// Texel and surface formats, numbered as Direct3D 9 numbers them: stored
// settings, commands and resource tables carry these numbers. Shared by the
// drawing device and the image layer.
#include <cstdint>

namespace gfx {

// Packs the first character into the lowest byte, so on a little-endian machine the number lies in
// memory as readable text: 'D','X','T','1' gives 0x31545844. Going through uint8_t first keeps a
// negative char from spreading its sign over the higher bytes.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

enum class Format : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  R3G3B2 = 27,
  A8 = 28,
  A8R3G3B2 = 29,
  X4R4G4B4 = 30,
  A2B10G10R10 = 31,
  A8B8G8R8 = 32,
  X8B8G8R8 = 33,
  G16R16 = 34,
  A2R10G10B10 = 35,
  A16B16G16R16 = 36,
  A8P8 = 40,
  P8 = 41,
  L8 = 50,
  A8L8 = 51,
  A4L4 = 52,
  V8U8 = 60,
  L6V5U5 = 61,
  X8L8V8U8 = 62,
  Q8W8V8U8 = 63,
  V16U16 = 64,
  A2W10V10U10 = 67,
  UYVY = MakeFourCC('U', 'Y', 'V', 'Y'),
  R8G8_B8G8 = MakeFourCC('R', 'G', 'B', 'G'),
  YUY2 = MakeFourCC('Y', 'U', 'Y', '2'),
  G8R8_G8B8 = MakeFourCC('G', 'R', 'G', 'B'),
  DXT1 = MakeFourCC('D', 'X', 'T', '1'),
  DXT2 = MakeFourCC('D', 'X', 'T', '2'),
  DXT3 = MakeFourCC('D', 'X', 'T', '3'),
  DXT4 = MakeFourCC('D', 'X', 'T', '4'),
  DXT5 = MakeFourCC('D', 'X', 'T', '5'),
  D16_LOCKABLE = 70,
  D32 = 71,
  D15S1 = 73,
  D24S8 = 75,
  D24X8 = 77,
  D24X4S4 = 79,
  D16 = 80,
  D32F_LOCKABLE = 82,
  D24FS8 = 83,
  L16 = 81,
  Q16W16V16U16 = 110,
  MULTI2_ARGB8 = MakeFourCC('M', 'E', 'T', '1'),
  R16F = 111,
  G16R16F = 112,
  A16B16G16R16F = 113,
  R32F = 114,
  G32R32F = 115,
  A32B32G32R32F = 116,
  CxV8U8 = 117,
  // Not a pixel layout: kFormats has no row for it, so FindFormat returns null.
  ForceDword = 0x7FFFFFFF,
};

}  // namespace gfx
