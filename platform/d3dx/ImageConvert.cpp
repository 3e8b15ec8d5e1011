/*
 * Moves pictures between 32-bit ARGB texels and the memory layout of a texture format, one mip
 * level at a time. EncodeLevel and DecodeLevel get the channel masks from LayoutOf, then take one
 * of two paths: block formats go through the DXT functions in 4 x 4 groups, the others texel by
 * texel through PackTexel or UnpackTexel. Both finish checking their input before they touch the
 * output, so a refused call leaves it as it was.
 */
#include "platform/d3dx/ImageConvert.h"

#include <bit>
#include <cstring>

#include "platform/d3dx/ImageDxt.h"

namespace d3dx {
namespace {

struct Channel {
  int shift = 0;
  int bits = 0;
};

// The width is the count of set bits, so a mask must be one unbroken run. 0x7e0 gives shift 5 and
// 6 bits; a zero mask gives 0 bits, which Put and Get take as a missing channel.
Channel ChannelOf(uint64_t mask) {
  if (mask == 0) return {};
  return {std::countr_zero(mask), std::popcount(mask)};
}

// Adding 127 before the division rounds to the nearest step: 128 in 5 bits is (128 * 31 + 127) /
// 255 = 16.
uint64_t Reduce(uint32_t value8, int bits) {
  uint64_t max = (uint64_t(1) << bits) - 1;
  return (uint64_t(value8) * max + 127) / 255;
}

// The reverse scaling, rounded by half of max: 16 in 5 bits gives (4080 + 15) / 31 = 132. With 0
// bits the divisor would be 0, so Get tests for that first.
uint32_t Expand(uint64_t value, int bits) {
  uint64_t max = (uint64_t(1) << bits) - 1;
  return uint32_t((value * 255 + max / 2) / max);
}

uint64_t Put(uint32_t value8, uint64_t mask) {
  Channel c = ChannelOf(mask);
  if (c.bits == 0) return 0;
  return Reduce(value8, c.bits) << c.shift;
}

uint32_t Get(uint64_t texel, uint64_t mask, uint32_t missing) {
  Channel c = ChannelOf(mask);
  if (c.bits == 0) return missing;
  return Expand((texel & mask) >> c.shift, c.bits);
}

uint32_t Luminance(uint32_t argb) {
  uint32_t r = argb >> 16 & 255, g = argb >> 8 & 255, b = argb & 255;
  return (2125 * r + 7154 * g + 721 * b + 5000) / 10000;
}

// Joins the bytes lowest first, so the result depends neither on the machine's byte order nor on
// alignment. A texel may have at most 8 bytes.
uint64_t ReadTexel(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}

void WriteTexel(uint8_t* p, int bytes, uint64_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

uint64_t PackTexel(ImageFormat format, uint32_t argb) {
  TexelLayout l = LayoutOf(format);
  uint32_t a = argb >> 24, r = argb >> 16 & 255, g = argb >> 8 & 255, b = argb & 255;
  switch (l.kind) {
    case TexelKind::Rgb:
      return Put(r, l.red) | Put(g, l.green) | Put(b, l.blue) | Put(a, l.alpha);
    case TexelKind::Luminance:
      return Put(Luminance(argb), l.red) | Put(a, l.alpha);
    case TexelKind::Alpha:
      return Put(a, l.alpha);
    case TexelKind::SignedUV:
      // Flipping the top bit turns an offset from 128 into two's complement: 128 becomes 0, 0
      // becomes 0x80 (-128) and 255 becomes 0x7f (127).
      return uint64_t(r ^ 0x80) | uint64_t(g ^ 0x80) << 8;
    default:
      return 0;
  }
}

uint32_t UnpackTexel(ImageFormat format, uint64_t texel) {
  TexelLayout l = LayoutOf(format);
  uint32_t a = 255, r = 0, g = 0, b = 0;
  switch (l.kind) {
    case TexelKind::Rgb:
      r = Get(texel, l.red, 255);
      g = Get(texel, l.green, 255);
      b = Get(texel, l.blue, 255);
      a = Get(texel, l.alpha, 255);
      break;
    case TexelKind::Luminance:
      r = g = b = Get(texel, l.red, 255);
      a = Get(texel, l.alpha, 255);
      break;
    case TexelKind::Alpha:
      a = Get(texel, l.alpha, 255);
      break;
    case TexelKind::SignedUV:
      r = uint32_t(texel & 255) ^ 0x80;
      g = uint32_t(texel >> 8 & 255) ^ 0x80;
      b = 255;
      break;
    default:
      return 0;
  }
  return a << 24 | r << 16 | g << 8 | b;
}

ImageResult EncodeLevel(const ArgbImage& picture, ImageFormat format, ImageLevel& out) {
  TexelLayout l = LayoutOf(format);
  if (l.kind == TexelKind::None) return ImageResult::Unsupported;
  const uint32_t w = picture.width, h = picture.height;
  if (w == 0 || h == 0 || picture.bytes.size() < size_t(w) * h * 4) return ImageResult::InvalidData;
  out.width = w;
  out.height = h;
  out.pitch = LevelPitch(format, w);
  out.bytes.assign(size_t(LevelBytes(format, w, h)), 0);

  if (l.kind == TexelKind::Block) {
    const uint32_t blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
    uint32_t texels[16];
    for (uint32_t by = 0; by < blocksY; ++by) {
      for (uint32_t bx = 0; bx < blocksX; ++bx) {
        for (uint32_t i = 0; i < 16; ++i) {
          uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
          // Clamps to the last column and row: at width 5 the second block covers x 4 to 7 and
          // takes column 4 for all four.
          texels[i] = picture.At(x < w ? x : w - 1, y < h ? y : h - 1);
        }
        EncodeDxtBlock(format, texels, &out.bytes[size_t(by) * out.pitch + size_t(bx) * l.bytes]);
      }
    }
    return ImageResult::Ok;
  }

  if (format == ImageFormat::A8R8G8B8) {
    // The picture's own layout: rows copied as they are.
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(&out.bytes[size_t(y) * out.pitch], &picture.bytes[size_t(y) * w * 4], size_t(w) * 4);
    return ImageResult::Ok;
  }
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = &out.bytes[size_t(y) * out.pitch];
    for (uint32_t x = 0; x < w; ++x) WriteTexel(row + size_t(x) * l.bytes, l.bytes, PackTexel(format, picture.At(x, y)));
  }
  return ImageResult::Ok;
}

ImageResult DecodeLevel(ImageFormat format, const uint8_t* data, size_t size, uint32_t width,
                        uint32_t height, uint32_t pitch, ArgbImage& out) {
  TexelLayout l = LayoutOf(format);
  if (l.kind == TexelKind::None) return ImageResult::Unsupported;
  if (width == 0 || height == 0) return ImageResult::InvalidData;
  if (IsTooLargeImage(width, height)) return ImageResult::TooLarge;
  const uint32_t rowBytes = LevelPitch(format, width);
  if (pitch == 0) pitch = rowBytes;
  if (pitch < rowBytes) return ImageResult::InvalidData;
  // Height is nonzero here, so there is at least one row and rows - 1 cannot wrap. A 4 x 4 R5G6B5
  // level with pitch 16 needs 16 * 3 + 8 = 56 bytes.
  const uint32_t rows = LevelRows(format, height);
  // The last row needs only its own bytes, not a whole pitch.
  if (data == nullptr || uint64_t(pitch) * (rows - 1) + rowBytes > size) return ImageResult::InvalidData;

  out = ArgbImage(width, height);
  if (l.kind == TexelKind::Block) {
    uint32_t texels[16];
    for (uint32_t by = 0; by < rows; ++by) {
      for (uint32_t bx = 0; bx * 4 < width; ++bx) {
        DecodeDxtBlock(format, data + size_t(by) * pitch + size_t(bx) * l.bytes, texels);
        for (uint32_t i = 0; i < 16; ++i) {
          uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
          // Edge blocks can reach past the level; their outer texels are dropped, because Set does
          // not check its range.
          if (x < width && y < height) out.Set(x, y, texels[i]);
        }
      }
    }
    return ImageResult::Ok;
  }

  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = data + size_t(y) * pitch;
    for (uint32_t x = 0; x < width; ++x) out.Set(x, y, UnpackTexel(format, ReadTexel(row + size_t(x) * l.bytes, l.bytes)));
  }
  return ImageResult::Ok;
}

}  // namespace d3dx
