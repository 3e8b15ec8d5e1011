/*
 * Works out from the header where the pixel data of a BMP or TGA must end and compares that with
 * the file size. Sums are kept in 64 bits so that large header values do not wrap and pass the
 * test.
 */
#include "platform/d3dx/ImageTruncation.h"

#include <cstdlib>

namespace d3dx {
namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

bool BmpWhole(const uint8_t* p, size_t size) {
  if (size < 26) return false;
  const uint64_t offset = U32(p + 10);
  const uint32_t headerSize = U32(p + 14);
  uint64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  if (headerSize == 12) {
    width = U16(p + 18);
    height = U16(p + 20);
    bits = U16(p + 24);
  } else {
    if (size < 34) return false;
    // A negative height marks a top-down BMP; only its magnitude counts here. Widening before
    // taking the magnitude keeps the lowest 32-bit value representable.
    width = uint64_t(std::llabs(int32_t(U32(p + 18))));
    height = uint64_t(std::llabs(int32_t(U32(p + 22))));
    bits = U16(p + 28);
    compression = U32(p + 30);
  }
  // Plain rows and bit-field rows have a fixed size; run-length data is
  // left to the decoder.
  if (compression != 0 && compression != 3 && compression != 6) return true;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which become 12 bytes.
  const uint64_t stride = (width * bits + 31) / 32 * 4;
  return offset + stride * height <= size;
}

bool TgaWhole(const uint8_t* p, size_t size) {
  if (size < 18) return false;
  const uint32_t idLength = p[0], mapType = p[1], type = p[2];
  const uint32_t mapLength = U16(p + 5), mapBits = p[7];
  const uint64_t pixels = uint64_t(U16(p + 12)) * U16(p + 14);
  const uint32_t bytesPerPixel = (uint32_t(p[16]) + 7) / 8;
  uint64_t at = 18 + idLength;
  // A colour map sits between the id field and the pixels, so it moves their start.
  if (mapType == 1) at += uint64_t(mapLength) * ((mapBits + 7) / 8);
  if (type < 8) return at + pixels * bytesPerPixel <= size;
  // Run-length packets: a header byte, then one pixel for a run or n
  // pixels for a raw packet.
  uint64_t done = 0;
  while (done < pixels) {
    if (at >= size) return false;
    const uint8_t head = p[at++];
    const uint64_t count = (head & 0x7f) + 1u;
    // Head 0x83 is a run: 4 pixels from one stored pixel. Head 0x03 is raw: 4 stored pixels.
    at += (head & 0x80) ? bytesPerPixel : count * bytesPerPixel;
    if (at > size) return false;
    done += count;
  }
  return true;
}

}  // namespace

bool HoldsWholePixelData(const uint8_t* data, size_t size, ImageFileFormat container) {
  switch (container) {
    case ImageFileFormat::Bmp: return BmpWhole(data, size);
    case ImageFileFormat::Tga: return TgaWhole(data, size);
    default: return true;
  }
}

}  // namespace d3dx
