/*
 * Converts single 4 x 4 blocks between DXT data and ARGB numbers. Decoding builds a small palette
 * from the two stored end points, looks up each texel's index in it, and for the 16-byte formats
 * then overwrites the alpha from the first 8 bytes. Encoding leaves opaque colour work to stb_dxt;
 * only DXT1 blocks with transparent texels and the 4-bit alpha of DXT2 and DXT3 are built here.
 */
#include "platform/d3dx/ImageDxt.h"

#include <stb/stb_dxt.h>

#include <cstring>

namespace d3dx {
namespace {

struct Rgb {
  int r, g, b;
};

// Scales each field to 0..255 with rounding: red 16 gives (16 * 255 + 15) / 31 = 132. Pack565
// turns 132 back into 16, so a stored end point survives the round trip.
Rgb Expand565(uint16_t c) {
  int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return {(r * 255 + 15) / 31, (g * 255 + 31) / 63, (b * 255 + 15) / 31};
}

uint16_t Pack565(int r, int g, int b) {
  return uint16_t(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

uint32_t Argb(int a, const Rgb& c) {
  return uint32_t(a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void Write16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The colour half of a block. DXT1 picks its mode from the order of the two
// end points; the other formats always use four colours.
void DecodeColours(const uint8_t* block, bool allowThreeColour, uint32_t texels[16]) {
  uint16_t c0 = Read16(block), c1 = Read16(block + 2);
  Rgb e0 = Expand565(c0), e1 = Expand565(c1);
  uint32_t palette[4];
  palette[0] = Argb(255, e0);
  palette[1] = Argb(255, e1);
  // The raw 16-bit values are compared, not the colours, and equal end points count as
  // three-colour mode. With red 255 and 0 the two thirds come out as 511 / 3 = 170 and 256 / 3 =
  // 85.
  if (c0 > c1 || !allowThreeColour) {
    palette[2] = Argb(255, {(2 * e0.r + e1.r + 1) / 3, (2 * e0.g + e1.g + 1) / 3, (2 * e0.b + e1.b + 1) / 3});
    palette[3] = Argb(255, {(e0.r + 2 * e1.r + 1) / 3, (e0.g + 2 * e1.g + 1) / 3, (e0.b + 2 * e1.b + 1) / 3});
  } else {
    palette[2] = Argb(255, {(e0.r + e1.r + 1) / 2, (e0.g + e1.g + 1) / 2, (e0.b + e1.b + 1) / 2});
    palette[3] = 0;  // transparent black
  }
  // Two bits per texel from the low end up: texel 5 uses bits 10 and 11.
  uint32_t indices = Read32(block + 4);
  for (int i = 0; i < 16; ++i) texels[i] = palette[(indices >> (2 * i)) & 3];
}

void SetAlpha(uint32_t& texel, int alpha) { texel = (texel & 0x00ffffffu) | uint32_t(alpha) << 24; }

// DXT1 with transparent texels: the three-colour mode over the end points of
// the opaque texels' bounding box.
void EncodeThreeColourBlock(const uint32_t texels[16], uint8_t* block) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  bool anyOpaque = false;
  for (int i = 0; i < 16; ++i) {
    // Transparent texels are left out, so the colour hidden under them does not widen the box.
    if ((texels[i] >> 24) < 128) continue;
    anyOpaque = true;
    int c[3] = {int(texels[i] >> 16 & 255), int(texels[i] >> 8 & 255), int(texels[i] & 255)};
    for (int k = 0; k < 3; ++k) {
      if (c[k] < lo[k]) lo[k] = c[k];
      if (c[k] > hi[k]) hi[k] = c[k];
    }
  }
  // With no opaque texel both end points stay 0. Equal end points still select three-colour mode,
  // so index 3 reads as transparent.
  uint16_t c0 = 0, c1 = 0;
  if (anyOpaque) {
    c0 = Pack565(lo[0], lo[1], lo[2]);
    c1 = Pack565(hi[0], hi[1], hi[2]);
    if (c0 > c1) {
      uint16_t t = c0;
      c0 = c1;
      c1 = t;
    }
  }
  // Distances are measured against the end points after packing and expanding, which are the
  // colours DecodeColours will produce, not against the exact box corners.
  Rgb e0 = Expand565(c0), e1 = Expand565(c1);
  Rgb palette[3] = {e0, e1, {(e0.r + e1.r + 1) / 2, (e0.g + e1.g + 1) / 2, (e0.b + e1.b + 1) / 2}};
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t index = 3;
    if ((texels[i] >> 24) >= 128) {
      int r = int(texels[i] >> 16 & 255), g = int(texels[i] >> 8 & 255), b = int(texels[i] & 255);
      int best = -1;
      for (uint32_t k = 0; k < 3; ++k) {
        int dr = r - palette[k].r, dg = g - palette[k].g, db = b - palette[k].b;
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie.
        if (best < 0 || d < best) {
          best = d;
          index = k;
        }
      }
    }
    indices |= index << (2 * i);
  }
  Write16(block, c0);
  Write16(block + 2, c1);
  Write32(block + 4, indices);
}

void ToRgba(const uint32_t texels[16], uint8_t rgba[64]) {
  for (int i = 0; i < 16; ++i) {
    rgba[i * 4 + 0] = uint8_t(texels[i] >> 16);
    rgba[i * 4 + 1] = uint8_t(texels[i] >> 8);
    rgba[i * 4 + 2] = uint8_t(texels[i]);
    rgba[i * 4 + 3] = uint8_t(texels[i] >> 24);
  }
}

}  // namespace

void DecodeDxtBlock(ImageFormat format, const uint8_t* block, uint32_t texels[16]) {
  switch (format) {
    case ImageFormat::DXT1:
      DecodeColours(block, true, texels);
      return;
    case ImageFormat::DXT2:
    case ImageFormat::DXT3: {
      // The colours come second in a 16-byte block. They are decoded first because DecodeColours
      // sets alpha to 255, which SetAlpha then replaces.
      DecodeColours(block + 8, false, texels);
      for (int i = 0; i < 16; ++i) {
        // Even texels take the low half of a byte, odd ones the high half. Multiplying by 17
        // spreads 0..15 over 0..255 exactly: 8 becomes 136.
        int a = (block[i / 2] >> (4 * (i & 1))) & 15;
        SetAlpha(texels[i], a * 17);
      }
      return;
    }
    case ImageFormat::DXT4:
    case ImageFormat::DXT5: {
      DecodeColours(block + 8, false, texels);
      int a0 = block[0], a1 = block[1];
      int alphas[8] = {a0, a1};
      // The order of the end points picks the mode. 255 and 0 give six steps between them, the
      // first (6 * 255 + 3) / 7 = 219; 0 and 255 give four, the first 257 / 5 = 51, plus fixed 0
      // and 255.
      if (a0 > a1) {
        for (int i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
      } else {
        for (int i = 1; i < 5; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
      }
      // The sixteen 3-bit indices are gathered into one 48-bit number because some cross a byte
      // border: texel 5 uses bits 15 to 17.
      uint64_t bits = 0;
      for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
      for (int i = 0; i < 16; ++i) SetAlpha(texels[i], alphas[(bits >> (3 * i)) & 7]);
      return;
    }
    default:
      std::memset(texels, 0, 16 * sizeof(uint32_t));
      return;
  }
}

void EncodeDxtBlock(ImageFormat format, const uint32_t texels[16], uint8_t* block) {
  uint8_t rgba[64];
  ToRgba(texels, rgba);
  switch (format) {
    case ImageFormat::DXT1: {
      for (int i = 0; i < 16; ++i) {
        if ((texels[i] >> 24) < 128) {
          EncodeThreeColourBlock(texels, block);
          return;
        }
      }
      // The encoder always orders its end points for four colours.
      stb_compress_dxt_block(block, rgba, 0, STB_DXT_HIGHQUAL);
      return;
    }
    case ImageFormat::DXT2:
    case ImageFormat::DXT3: {
      // Cleared first because the loop ORs two alpha values into each byte.
      std::memset(block, 0, 8);
      for (int i = 0; i < 16; ++i) {
        int a = (int(texels[i] >> 24) * 15 + 127) / 255;
        block[i / 2] |= uint8_t(a << (4 * (i & 1)));
      }
      stb_compress_dxt_block(block + 8, rgba, 0, STB_DXT_HIGHQUAL);
      return;
    }
    case ImageFormat::DXT4:
    case ImageFormat::DXT5:
      // With the alpha argument set, stb_dxt writes all 16 bytes, alpha half first; with 0 it
      // writes the 8 colour bytes only.
      stb_compress_dxt_block(block, rgba, 1, STB_DXT_HIGHQUAL);
      return;
    default:
      return;
  }
}

}  // namespace d3dx
