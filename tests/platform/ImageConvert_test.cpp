/*
 * Checks the conversion between 32-bit ARGB colours and the texture formats, from single texels up
 * to whole levels and DXT blocks. Packing and unpacking are tested first on known values and then
 * against each other; encoding and decoding a level add pitch, size checks and block layout on
 * top. DXT loses precision, so its round trips are compared within a tolerance.
 */
#include "platform/d3dx/ImageConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/d3dx/ImageDxt.h"
#include "tests/platform/ImageTestFiles.h"

namespace {

using namespace d3dx;
using namespace image_test;

// The formats that store each texel on its own. The DXT formats are left out because they cannot
// be packed one texel at a time.
constexpr ImageFormat kTexelFormats[] = {
    ImageFormat::R8G8B8,      ImageFormat::A8R8G8B8, ImageFormat::X8R8G8B8,     ImageFormat::R5G6B5,
    ImageFormat::X1R5G5B5,    ImageFormat::A1R5G5B5, ImageFormat::A4R4G4B4,     ImageFormat::R3G3B2,
    ImageFormat::A8,          ImageFormat::A8R3G3B2, ImageFormat::X4R4G4B4,     ImageFormat::A2B10G10R10,
    ImageFormat::A8B8G8R8,    ImageFormat::X8B8G8R8, ImageFormat::G16R16,       ImageFormat::A2R10G10B10,
    ImageFormat::A16B16G16R16, ImageFormat::L8,      ImageFormat::A8L8,         ImageFormat::A4L4,
    ImageFormat::V8U8,        ImageFormat::L16,
};

TEST(ImageConvert, FormatNumbersAndTexelSizes) {
  struct Case {
    ImageFormat format;
    uint32_t number;
    uint32_t bytesFor5x5;
  } cases[] = {
      {ImageFormat::A8R8G8B8, 21, 100}, {ImageFormat::X8R8G8B8, 22, 100}, {ImageFormat::R5G6B5, 23, 50},
      {ImageFormat::X1R5G5B5, 24, 50},  {ImageFormat::A1R5G5B5, 25, 50},  {ImageFormat::A4R4G4B4, 26, 50},
      {ImageFormat::A8, 28, 25},        {ImageFormat::L8, 50, 25},        {ImageFormat::A8L8, 51, 50},
      {ImageFormat::V8U8, 60, 50},      {ImageFormat::R8G8B8, 20, 75},
      // 2 x 2 blocks.
      {ImageFormat::DXT1, 0x31545844, 32}, {ImageFormat::DXT3, 0x33545844, 64}, {ImageFormat::DXT5, 0x35545844, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uint32_t(c.format), c.number);
    // A 5 x 5 level takes 25 texels times their size, so 100 bytes at four each. DXT rounds up to
    // 2 x 2 blocks of 8 or 16 bytes.
    EXPECT_EQ(LevelBytes(c.format, 5, 5), c.bytesFor5x5) << c.number;
  }
  // A level below one block still takes a block.
  EXPECT_EQ(LevelBytes(ImageFormat::DXT1, 1, 1), 8u);
  // For block formats the pitch is one row of blocks: a width of 2 needs one 16-byte block.
  EXPECT_EQ(LevelPitch(ImageFormat::DXT5, 2), 16u);
  EXPECT_FALSE(IsSupportedFormat(ImageFormat(999)));
}

TEST(ImageConvert, PacksAColourIntoEachFormat) {
  // Alpha 128, red 255, green 64, blue 0.
  const uint32_t colour = 0x80ff4000;
  struct Case {
    ImageFormat format;
    uint64_t packed;
  } cases[] = {
      {ImageFormat::A8R8G8B8, 0x80ff4000},
      {ImageFormat::X8R8G8B8, 0x00ff4000},
      {ImageFormat::R8G8B8, 0xff4000},
      {ImageFormat::R5G6B5, 0xfa00},
      {ImageFormat::X1R5G5B5, 0x7d00},
      {ImageFormat::A1R5G5B5, 0xfd00},
      {ImageFormat::A4R4G4B4, 0x8f40},
      {ImageFormat::A8, 0x80},
      {ImageFormat::L8, 0x64},  // 0.2125 x 255 + 0.7154 x 64 = 100.4
      {ImageFormat::A8L8, 0x8064},
      {ImageFormat::V8U8, 0xc07f},  // u +127, v -64
      {ImageFormat::A8B8G8R8, 0x800040ff},
      {ImageFormat::A2R10G10B10, 0xbff40400},
      {ImageFormat::A16B16G16R16, 0x808000004040ffffull},
  };
  // Channels are scaled to the format's maximum and rounded. In R5G6B5, green 64 x 63 / 255 is
  // 15.8, so 16, and 31 << 11 | 16 << 5 gives 0xfa00. Unused bits, as in X8R8G8B8, are written as
  // zero. V8U8 takes u from red and v from green, each less 128.
  for (const Case& c : cases) EXPECT_EQ(PackTexel(c.format, colour), c.packed) << uint32_t(c.format);
}

TEST(ImageConvert, ReadingFillsMissingChannels) {
  struct Case {
    ImageFormat format;
    uint64_t texel;
    uint32_t argb;
  } cases[] = {
      {ImageFormat::A8, 0x80, 0x80000000},           // colour reads black
      {ImageFormat::L8, 0x64, 0xff646464},           // grey, opaque
      {ImageFormat::X8R8G8B8, 0x12345678, 0xff345678},  // the unused byte is ignored
      {ImageFormat::G16R16, 0xffff0000, 0xff00ffff},    // blue reads 255
      {ImageFormat::V8U8, 0x8000, 0xff8000ff},          // u 0, v -128
      {ImageFormat::A4R4G4B4, 0xf0a5, 0xff00aa55},
  };
  // Short channels are widened to the full range, so the nibble a becomes aa. Signed ones get 128
  // added back: u 0 reads as red 128 and v -128 as green 0.
  for (const Case& c : cases) EXPECT_EQ(UnpackTexel(c.format, c.texel), c.argb) << uint32_t(c.format);
}

TEST(ImageConvert, ChannelScalingIsStableInEveryFormat) {
  // Writing what was read gives the same texel, and every channel comes
  // back within half a step of the format's precision.
  for (ImageFormat f : kTexelFormats) {
    for (uint32_t v = 0; v < 256; ++v) {
      // Each channel runs through all 256 values along a different path; v * 7 does so because 7
      // is odd.
      const uint32_t colour = v << 24 | (255 - v) << 16 | v << 8 | (v * 7 & 255);
      const uint64_t once = PackTexel(f, colour);
      // The first packing may round. What matters is that a second trip changes nothing, so a
      // texture read and written again does not drift.
      ASSERT_EQ(PackTexel(f, UnpackTexel(f, once)), once) << uint32_t(f) << " " << v;
    }
  }
  const uint32_t back = UnpackTexel(ImageFormat::R5G6B5, PackTexel(ImageFormat::R5G6B5, 0xff7f7f7f));
  // A five-bit step is about 8.2 and a six-bit step about 4, so half a step is 4 for red and 2 for
  // green.
  EXPECT_LE(std::abs(int(back >> 16 & 255) - 0x7f), 4);
  EXPECT_LE(std::abs(int(back >> 8 & 255) - 0x7f), 2);
}

TEST(ImageConvert, LevelLayoutRowsAndPitch) {
  ArgbImage p = Picture(3, 2, {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff, 0xff000000, 0xff808080});
  ImageLevel level;
  ASSERT_EQ(EncodeLevel(p, ImageFormat::R5G6B5, level), ImageResult::Ok);
  EXPECT_EQ(level.pitch, 6u);
  // Texels are little-endian, so red 0xf800 is stored as 00 f8. The last one, grey 128, rounds to
  // 16, 32 and 16, which is 0x8410.
  const Bytes expected = {0x00, 0xf8, 0xe0, 0x07, 0x1f, 0x00, 0xff, 0xff, 0x00, 0x00, 0x10, 0x84};
  EXPECT_EQ(level.bytes, expected);

  ASSERT_EQ(EncodeLevel(p, ImageFormat::A8R8G8B8, level), ImageResult::Ok);
  EXPECT_EQ(level.bytes, p.bytes);  // B, G, R, A

  // Rows further apart than their texels, as a lock may give them.
  Bytes padded(8 + 6, 0xee);
  std::copy(expected.begin(), expected.begin() + 6, padded.begin());
  std::copy(expected.begin() + 6, expected.end(), padded.begin() + 8);
  ArgbImage back;
  // Pitch 8 skips the two filler bytes after the first row. The last row needs only its 6 bytes,
  // so 14 are enough.
  ASSERT_EQ(DecodeLevel(ImageFormat::R5G6B5, padded.data(), padded.size(), 3, 2, 8, back), ImageResult::Ok);
  EXPECT_EQ(back.At(2, 0), 0xff0000ffu);
  EXPECT_EQ(back.At(0, 1), 0xffffffffu);

  // One byte fewer cuts the last texel.
  EXPECT_EQ(DecodeLevel(ImageFormat::R5G6B5, padded.data(), padded.size() - 1, 3, 2, 8, back),
            ImageResult::InvalidData);
  // A row of three 16-bit texels needs 6 bytes, more than this pitch.
  EXPECT_EQ(DecodeLevel(ImageFormat::R5G6B5, padded.data(), padded.size(), 3, 2, 4, back), ImageResult::InvalidData);
  EXPECT_EQ(DecodeLevel(ImageFormat(7), padded.data(), padded.size(), 3, 2, 0, back), ImageResult::Unsupported);
  EXPECT_EQ(EncodeLevel(p, ImageFormat(7), level), ImageResult::Unsupported);
}

TEST(ImageConvert, DxtRoundTrip) {
  // 6 x 5: the right and bottom blocks stick out. Flat quadrants, so each
  // block holds at most two colours.
  ArgbImage p(6, 5);
  const uint32_t colours[4] = {0xffff0000, 0x800000ff, 0x2000ff00, 0xffffffff};
  for (uint32_t y = 0; y < 5; ++y)
    for (uint32_t x = 0; x < 6; ++x) p.Set(x, y, colours[(y / 4) * 2 + x / 4]);

  for (ImageFormat f : {ImageFormat::DXT1, ImageFormat::DXT3, ImageFormat::DXT5}) {
    SCOPED_TRACE(uint32_t(f));
    ImageLevel level;
    ASSERT_EQ(EncodeLevel(p, f, level), ImageResult::Ok);
    // Six by five texels round up to two blocks each way.
    EXPECT_EQ(level.bytes.size(), 4u * (f == ImageFormat::DXT1 ? 8u : 16u));
    ArgbImage back;
    // Pitch 0 stands for rows packed without gaps.
    ASSERT_EQ(DecodeLevel(f, level.bytes.data(), level.bytes.size(), 6, 5, 0, back), ImageResult::Ok);
    for (uint32_t y = 0; y < 5; ++y)
      for (uint32_t x = 0; x < 6; ++x) {
        const uint32_t want = p.At(x, y), got = back.At(x, y);
        int wantAlpha = int(want >> 24);
        // DXT1 has one bit of alpha, cut at 128: the 0x80 quadrant becomes opaque and the 0x20 one
        // transparent.
        if (f == ImageFormat::DXT1) wantAlpha = wantAlpha < 128 ? 0 : 255;
        // DXT3 keeps four bits of alpha in steps of 17, so rounding can be off by up to 8. DXT5
        // stores its end values in full bytes and must return a flat alpha exactly.
        EXPECT_NEAR(int(got >> 24), wantAlpha, f == ImageFormat::DXT3 ? 8 : 0) << x << "," << y;
        if (f == ImageFormat::DXT1 && wantAlpha == 0) {
          EXPECT_EQ(got, 0u);  // transparent black
          // The colour under a transparent texel is not kept, so there is nothing to compare.
          continue;
        }
        for (int shift : {0, 8, 16}) EXPECT_NEAR(int(got >> shift & 255), int(want >> shift & 255), 8);
      }
  }
}

TEST(ImageConvert, DxtOneBitAlphaMixesOpaqueAndTransparentTexels) {
  uint32_t texels[16];
  // Six transparent texels and five of each opaque colour share one block. The transparent ones
  // have a strong magenta that must not pull the block's end colours away from the two opaque
  // ones.
  for (int i = 0; i < 16; ++i) texels[i] = (i % 3 == 0) ? 0x00ff00ff : (i % 2 ? 0xff204080 : 0xffe0c0a0);
  uint8_t block[8];
  EncodeDxtBlock(ImageFormat::DXT1, texels, block);
  uint32_t back[16];
  DecodeDxtBlock(ImageFormat::DXT1, block, back);
  for (int i = 0; i < 16; ++i) {
    if (i % 3 == 0) {
      EXPECT_EQ(back[i], 0u) << i;
      continue;
    }
    EXPECT_EQ(back[i] >> 24, 255u) << i;
    // Five-bit channels lose a few units, hence the allowance of 8.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int(back[i] >> shift & 255), int(texels[i] >> shift & 255), 8) << i;
  }
}

}  // namespace
