#pragma once
// Image files made in memory for the image-layer tests: PNG, BMP, TGA and
// JPEG through stb_image_write, DDS written by hand.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/d3dx/Image.h"

namespace image_test {

using Bytes = std::vector<uint8_t>;

// A picture from ARGB numbers, row by row.
inline d3dx::ArgbImage Picture(uint32_t w, uint32_t h, std::initializer_list<uint32_t> argb) {
  d3dx::ArgbImage p(w, h);
  uint32_t i = 0;
  for (uint32_t v : argb) {
    p.Set(i % w, i / w, v);
    ++i;
  }
  return p;
}

inline d3dx::ArgbImage Flat(uint32_t w, uint32_t h, uint32_t argb) {
  d3dx::ArgbImage p(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) p.Set(x, y, argb);
  return p;
}

// The picture as R, G, B(, A) bytes, `channels` per texel.
inline Bytes Interleaved(const d3dx::ArgbImage& p, int channels) {
  Bytes out;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      uint32_t v = p.At(x, y);
      out.push_back(uint8_t(v >> 16));
      if (channels >= 3) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
      }
      if (channels == 4 || channels == 2) out.push_back(uint8_t(v >> 24));
    }
  return out;
}

inline void Append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// `channels` 1 takes the red channel as grey.
inline Bytes WritePng(const d3dx::ArgbImage& p, int channels = 4) {
  Bytes rgba = Interleaved(p, channels), out;
  stbi_write_png_to_func(Append, &out, int(p.width), int(p.height), channels, rgba.data(),
                         int(p.width) * channels);
  return out;
}

// A PNG file whose header claims `w` x `h` (its pixel data is that of the
// file it was made from): the header of a picture too large to write.
inline Bytes ClaimPngSize(Bytes png, uint32_t w, uint32_t h) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = uint8_t(w >> (24 - 8 * i));  // IHDR width, then height, big-endian
    png[20 + i] = uint8_t(h >> (24 - 8 * i));
  }
  return png;
}

inline Bytes WriteBmp(const d3dx::ArgbImage& p) {
  Bytes rgb = Interleaved(p, 3), out;
  stbi_write_bmp_to_func(Append, &out, int(p.width), int(p.height), 3, rgb.data());
  return out;
}

inline Bytes WriteTga(const d3dx::ArgbImage& p) {
  Bytes rgba = Interleaved(p, 4), out;
  stbi_write_tga_to_func(Append, &out, int(p.width), int(p.height), 4, rgba.data());
  return out;
}

inline Bytes WriteJpg(const d3dx::ArgbImage& p) {
  Bytes rgb = Interleaved(p, 3), out;
  stbi_write_jpg_to_func(Append, &out, int(p.width), int(p.height), 3, rgb.data(), 95);
  return out;
}

// The DDS header fields a test sets; the rest are written as a common
// writer writes them.
struct DdsHeader {
  uint32_t width = 1, height = 1, mipCount = 0;
  uint32_t pfFlags = 0, fourCC = 0, bits = 0;
  uint32_t r = 0, g = 0, b = 0, a = 0;
  uint32_t caps2 = 0;
  uint32_t headerSize = 124, pfSize = 32;
  uint32_t flags = 0x1007;  // caps, height, width, pixel format
  uint32_t depth = 0;
  uint32_t pitch = 0;
};

inline constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40,
                          kPfLuminance = 0x20000, kPfBump = 0x80000;

inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

inline Bytes MakeDds(const DdsHeader& h, const Bytes& payload) {
  Bytes out(128 + payload.size(), 0);
  std::memcpy(out.data(), "DDS ", 4);
  Put32(out, 4, h.headerSize);
  Put32(out, 8, h.flags | (h.mipCount > 1 ? 0x20000u : 0u));
  Put32(out, 12, h.height);
  Put32(out, 16, h.width);
  Put32(out, 20, h.pitch);
  Put32(out, 24, h.depth);
  Put32(out, 28, h.mipCount);
  Put32(out, 76, h.pfSize);
  Put32(out, 80, h.pfFlags);
  Put32(out, 84, h.fourCC);
  Put32(out, 88, h.bits);
  Put32(out, 92, h.r);
  Put32(out, 96, h.g);
  Put32(out, 100, h.b);
  Put32(out, 104, h.a);
  Put32(out, 108, 0x1000 | (h.mipCount > 1 ? 0x400008u : 0u));
  Put32(out, 112, h.caps2);
  std::copy(payload.begin(), payload.end(), out.begin() + 128);
  return out;
}

// A DDS header for 32-bit A8R8G8B8 texels.
inline DdsHeader Argb32Header(uint32_t w, uint32_t h, uint32_t mips = 0) {
  DdsHeader d;
  d.width = w;
  d.height = h;
  d.mipCount = mips;
  d.pfFlags = kPfRgb | kPfAlphaPixels;
  d.bits = 32;
  d.r = 0xff0000;
  d.g = 0xff00;
  d.b = 0xff;
  d.a = 0xff000000;
  return d;
}

inline Bytes Le32(std::initializer_list<uint32_t> values) {
  Bytes out;
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  return out;
}

}  // namespace image_test
