/*
 * Builds DDS files in memory, decodes them and compares the ARGB texels, level counts and result
 * codes with values worked out by hand. Small helpers fill a header, MakeDds joins it to a
 * payload, and DecodeDds turns the bytes into a list of levels and an ImageInfo. The tests move
 * from plain and block-compressed formats to stored mip levels and cube maps, then to headers that
 * contradict their data and to files cut short. Most cases are table rows, so a new format or
 * refusal rule usually needs a row and no new code.
 */
#include "platform/d3dx/DdsReader.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/ImageTestFiles.h"

namespace {

using namespace d3dx;
using namespace image_test;

// Stores the low byte first, as DDS texels are laid out: 0xf800 becomes the bytes 00 f8.
Bytes Le16(std::initializer_list<uint16_t> values) {
  Bytes out;
  for (uint16_t v : values) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  }
  return out;
}

// The size is fixed at 2 x 1 to match the two texels of each table row. The alpha mask is stored
// even when the flags leave out kPfAlphaPixels, which lets a row offer a mask that the decoder
// must ignore.
DdsHeader Masks(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  DdsHeader h;
  h.width = 2;
  h.height = 1;
  h.pfFlags = flags;
  h.bits = bits;
  h.r = r;
  h.g = g;
  h.b = b;
  h.a = a;
  return h;
}

// The code goes into the header as a plain number, so it can carry four letters or a bare format
// number such as 36. Bit count and masks keep their defaults, because the format must come from
// the code alone.
DdsHeader FourCC(uint32_t code, uint32_t w, uint32_t h) {
  DdsHeader d;
  d.width = w;
  d.height = h;
  d.pfFlags = kPfFourCC;
  d.fourCC = code;
  return d;
}

TEST(ImageDds, UncompressedPixelFormats) {
  // Formats without alpha must decode as opaque, and narrow channels must widen to the full range:
  // A4R4G4B4 0x8f40 has the digits 8, f, 4, 0 and gives 0x88ff4400. V8U8 is signed, so each byte
  // is shifted by 128: in 0xc07f the low byte 7f becomes red ff, the high byte c0 becomes green
  // 40, and blue is filled with ff.
  struct Case {
    const char* name;
    DdsHeader header;
    Bytes texels;  // two texels
    ImageFormat format;
    // Expected texels at x = 0 and x = 1, as 0xAARRGGBB whatever the stored format.
    uint32_t first, second;
  } cases[] = {
      {"A8R8G8B8", Masks(kPfRgb | kPfAlphaPixels, 32, 0xff0000, 0xff00, 0xff, 0xff000000),
       Le32({0x80ff4000, 0x00000000}), ImageFormat::A8R8G8B8, 0x80ff4000, 0x00000000},
      {"X8R8G8B8 ignores the top byte", Masks(kPfRgb, 32, 0xff0000, 0xff00, 0xff, 0xff000000),
       Le32({0x12ff4000, 0x00000000}), ImageFormat::X8R8G8B8, 0xffff4000, 0xff000000},
      {"R8G8B8", Masks(kPfRgb, 24, 0xff0000, 0xff00, 0xff, 0), Bytes{0x00, 0x40, 0xff, 0xff, 0x00, 0x00},
       ImageFormat::R8G8B8, 0xffff4000, 0xff0000ff},
      {"R5G6B5", Masks(kPfRgb, 16, 0xf800, 0x7e0, 0x1f, 0), Le16({0xf800, 0x07e0}), ImageFormat::R5G6B5,
       0xffff0000, 0xff00ff00},
      {"A1R5G5B5", Masks(kPfRgb | kPfAlphaPixels, 16, 0x7c00, 0x3e0, 0x1f, 0x8000), Le16({0x7c00, 0x801f}),
       ImageFormat::A1R5G5B5, 0x00ff0000, 0xff0000ff},
      {"X1R5G5B5", Masks(kPfRgb, 16, 0x7c00, 0x3e0, 0x1f, 0), Le16({0xfc00, 0x0000}), ImageFormat::X1R5G5B5,
       0xffff0000, 0xff000000},
      {"A4R4G4B4", Masks(kPfRgb | kPfAlphaPixels, 16, 0xf00, 0xf0, 0xf, 0xf000), Le16({0x8f40, 0x0000}),
       ImageFormat::A4R4G4B4, 0x88ff4400, 0x00000000},
      {"A8B8G8R8", Masks(kPfRgb | kPfAlphaPixels, 32, 0xff, 0xff00, 0xff0000, 0xff000000),
       Le32({0x800040ff, 0x00000000}), ImageFormat::A8B8G8R8, 0x80ff4000, 0x00000000},
      {"L8", Masks(kPfLuminance, 8, 0xff, 0, 0, 0), Bytes{0x64, 0xff}, ImageFormat::L8, 0xff646464, 0xffffffff},
      {"A8L8", Masks(kPfLuminance | kPfAlphaPixels, 16, 0xff, 0, 0, 0xff00), Le16({0x8064, 0x00ff}),
       ImageFormat::A8L8, 0x80646464, 0x00ffffff},
      {"A8", Masks(kPfAlpha, 8, 0, 0, 0, 0xff), Bytes{0x80, 0x00}, ImageFormat::A8, 0x80000000, 0x00000000},
      {"V8U8", Masks(kPfBump, 16, 0xff, 0xff00, 0, 0), Le16({0xc07f, 0x0000}), ImageFormat::V8U8, 0xffff40ff,
       0xff8080ff},
      {"format number in the four-character field", FourCC(36, 2, 1),
       Le16({0xffff, 0x4040, 0x0000, 0x8080, 0, 0, 0, 0}), ImageFormat::A16B16G16R16, 0x80ff4000, 0x00000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = MakeDds(c.header, c.texels);
    std::vector<ArgbImage> levels;
    ImageInfo info;
    // Fatal on failure, because the checks below index levels[0].
    ASSERT_EQ(DecodeDds(file.data(), file.size(), 1, levels, info), ImageResult::Ok);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Dds);
    EXPECT_EQ(levels[0].At(0, 0), c.first);
    EXPECT_EQ(levels[0].At(1, 0), c.second);
  }
}

TEST(ImageDds, DxtBlocks) {
  // Texels 0 to 3 of one 4 x 4 block; the rest use index 0.
  struct Case {
    const char* name;
    ImageFormat format;
    // The colour index byte 0xe4 is 11 10 01 00 in binary, read from the low end, so texels 0 to 3
    // take indices 0, 1, 2 and 3. In DXT1 the order of the two end colours picks the mode: 0xf800
    // before 0x001f gives two blends by thirds, the reverse gives one midpoint and transparent
    // black. DXT3 blends by thirds in either order.
    Bytes block;
    // The DXT5 index bytes 88 0e hold the three-bit indices 0, 1, 2 and 7. With ends 255 and 0,
    // index 2 is 6 * 255 / 7 = 219 (0xdb) and index 7 is 255 / 7 = 36 (0x24). With the ends
    // swapped, 88 0c holds 0, 1, 2 and 6: index 2 is 255 / 5 = 51 (0x33) and index 6 is a fixed 0.
    uint32_t texels[4];
  } cases[] = {
      {"DXT1 four colours", ImageFormat::DXT1, Bytes{0x00, 0xf8, 0x1f, 0x00, 0xe4, 0, 0, 0},
       {0xffff0000, 0xff0000ff, 0xffaa0055, 0xff5500aa}},
      {"DXT1 three colours and transparent black", ImageFormat::DXT1, Bytes{0x1f, 0x00, 0x00, 0xf8, 0xe4, 0, 0, 0},
       {0xff0000ff, 0xffff0000, 0xff800080, 0x00000000}},
      {"DXT3 explicit alpha, always four colours", ImageFormat::DXT3,
       Bytes{0x0f, 0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x1f, 0x00, 0x00, 0xf8, 0xe4, 0, 0, 0},
       {0xff0000ff, 0x00ff0000, 0x885500aa, 0x00aa0055}},
      {"DXT5 eight alphas", ImageFormat::DXT5,
       Bytes{0xff, 0x00, 0x88, 0x0e, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0},
       {0xffffffff, 0x00ffffff, 0xdbffffff, 0x24ffffff}},
      {"DXT5 six alphas with 0 and 255", ImageFormat::DXT5,
       Bytes{0x00, 0xff, 0x88, 0x0c, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0},
       {0x00ffffff, 0xffffffff, 0x33ffffff, 0x00ffffff}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cast works because the DXT values of ImageFormat are the four-character codes
    // themselves.
    Bytes file = MakeDds(FourCC(uint32_t(c.format), 4, 4), c.block);
    std::vector<ArgbImage> levels;
    ImageInfo info;
    ASSERT_EQ(DecodeDds(file.data(), file.size(), 1, levels, info), ImageResult::Ok);
    EXPECT_EQ(info.format, c.format);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(levels[0].At(i, 0), c.texels[i]) << i;
    // The last texel of the block uses index 0, so it must match texel 0; this catches a decoder
    // that stops after the first row.
    EXPECT_EQ(levels[0].At(3, 3), c.texels[0]);
  }
}

TEST(ImageDds, StoredMipLevelsAndCubeFaces) {
  DdsHeader h = Argb32Header(4, 2, 3);
  // Eleven texels: 8 for the 4 x 2 top, 2 for the 2 x 1 level and 1 for the last. Each level
  // starts right where the one before ends.
  Bytes payload = Le32({1, 2, 3, 4, 5, 6, 7, 8, 0xff00ff00, 0xff0000ff, 0xffabcdef});
  Bytes file = MakeDds(h, payload);
  std::vector<ArgbImage> levels;
  ImageInfo info;
  ASSERT_EQ(DecodeDds(file.data(), file.size(), 8, levels, info), ImageResult::Ok);
  EXPECT_EQ(info.mipLevels, 3u);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[1].width, 2u);
  EXPECT_EQ(levels[1].height, 1u);
  EXPECT_EQ(levels[1].At(1, 0), 0xff0000ffu);
  EXPECT_EQ(levels[2].At(0, 0), 0xffabcdefu);
  // Fewer levels asked, fewer decoded.
  ASSERT_EQ(DecodeDds(file.data(), file.size(), 1, levels, info), ImageResult::Ok);
  EXPECT_EQ(levels.size(), 1u);

  // A cube map gives its first face.
  h.caps2 = 0x200 | 0xfc00;
  Bytes cube = MakeDds(h, payload);
  // Five more faces of 0x55 bytes follow the first, so a texel taken from the wrong face could not
  // equal 8 below.
  cube.insert(cube.end(), 5 * payload.size(), 0x55);
  ASSERT_EQ(DecodeDds(cube.data(), cube.size(), 8, levels, info), ImageResult::Ok);
  EXPECT_TRUE(info.cubeMap);
  EXPECT_EQ(levels[0].At(3, 1), 8u);
}

TEST(ImageDds, HostileHeadersAreRefusedOrBelievedOnlyAsFarAsTheData) {
  // 21 texels are exactly a 4 x 4 chain, 16 + 4 + 1. The first 64 bytes alone are its top level.
  const Bytes full = Le32({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
  const Bytes level0(full.begin(), full.begin() + 64);
  using Edit = std::function<void(DdsHeader&)>;
  struct Case {
    const char* name;
    // Changes a valid 4 x 4 header, so that a row's result comes from the fields it touches. The
    // DXT1 row replaces the whole header.
    Edit edit;
    Bytes payload;
    ImageResult result;
    // Levels expected after decoding. A mip count is cut down to what the size allows and the data
    // holds, while a failure must leave none.
    uint32_t levels;
  } cases[] = {
      {"mip count beyond the chain", [](DdsHeader& h) { h.mipCount = 40; }, full, ImageResult::Ok, 3},
      {"mip count beyond the data", [](DdsHeader& h) { h.mipCount = 3; }, level0, ImageResult::Ok, 1},
      {"lying pitch", [](DdsHeader& h) { h.pitch = 0xffffffff; }, level0, ImageResult::Ok, 1},
      {"header size", [](DdsHeader& h) { h.headerSize = 125; }, level0, ImageResult::InvalidData, 0},
      {"pixel format size", [](DdsHeader& h) { h.pfSize = 0; }, level0, ImageResult::InvalidData, 0},
      {"zero width", [](DdsHeader& h) { h.width = 0; }, level0, ImageResult::InvalidData, 0},
      {"zero height", [](DdsHeader& h) { h.height = 0; }, level0, ImageResult::InvalidData, 0},
      {"huge width", [](DdsHeader& h) { h.width = 0xffffffff; }, level0, ImageResult::TooLarge, 0},
      {"just over the side limit", [](DdsHeader& h) { h.height = kMaxImageSide + 1; }, level0,
       ImageResult::TooLarge, 0},
      {"largest picture, tiny data",
       [](DdsHeader& h) { h.width = kMaxImageSide, h.height = uint32_t(kMaxImagePixels / kMaxImageSide); }, level0,
       ImageResult::InvalidData, 0},
      {"sides within the limit, too many pixels", [](DdsHeader& h) { h.width = h.height = kMaxImageSide; }, level0,
       ImageResult::TooLarge, 0},
      {"extended header", [](DdsHeader& h) { h.pfFlags = kPfFourCC, h.fourCC = MakeFourCC('D', 'X', '1', '0'); },
       level0, ImageResult::Unsupported, 0},
      {"unknown four-character code", [](DdsHeader& h) { h.pfFlags = kPfFourCC, h.fourCC = 0xffffffff; }, level0,
       ImageResult::Unsupported, 0},
      {"odd bit count", [](DdsHeader& h) { h.bits = 7; }, level0, ImageResult::Unsupported, 0},
      {"64 bits by mask", [](DdsHeader& h) { h.bits = 64; }, level0, ImageResult::Unsupported, 0},
      {"masks of no format", [](DdsHeader& h) { h.g = h.r; }, level0, ImageResult::Unsupported, 0},
      {"no pixel-format kind", [](DdsHeader& h) { h.pfFlags = 0; }, level0, ImageResult::Unsupported, 0},
      {"volume", [](DdsHeader& h) { h.caps2 = 0x200000, h.depth = 4; }, full, ImageResult::Unsupported, 0},
      {"DXT1 far larger than its data",
       [](DdsHeader& h) { h = FourCC(uint32_t(ImageFormat::DXT1), 2048, 2048); }, level0,
       ImageResult::InvalidData, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DdsHeader h = Argb32Header(4, 4);
    c.edit(h);
    Bytes file = MakeDds(h, c.payload);
    DdsLayout layout;
    // The layout reader and the decoder must give the same verdict, so that a caller can rely on
    // the layout without decoding.
    EXPECT_EQ(ReadDdsLayout(file.data(), file.size(), layout), c.result);
    std::vector<ArgbImage> levels;
    ImageInfo info;
    // Asks for 32 levels, more than any row can give, so the count is set by the file and not by
    // the request.
    EXPECT_EQ(DecodeDds(file.data(), file.size(), 32, levels, info), c.result);
    EXPECT_EQ(levels.size(), c.levels);
  }
}

TEST(ImageDds, EveryTruncationIsSafe) {
  // 4 x 4 with three levels: 128 header bytes, then 64 + 16 + 4.
  Bytes file = MakeDds(Argb32Header(4, 4, 3), Bytes(84, 0x7f));
  // Covers lengths 0 to 211; the whole file has 212 bytes.
  for (size_t n = 0; n < file.size(); ++n) {
    Bytes cut(file.begin(), file.begin() + n);
    // Copied so that a read past `n` falls outside the block.
    std::vector<ArgbImage> levels;
    ImageInfo info;
    ImageResult r = DecodeDds(cut.data(), cut.size(), 32, levels, info);
    // Without a full top level there is no picture, so 191 bytes are refused and 192 are enough.
    if (n < 128 + 64) {
      EXPECT_EQ(r, ImageResult::InvalidData) << n;
    } else {
      ASSERT_EQ(r, ImageResult::Ok) << n;
      // Level 1 ends at 128 + 64 + 16 = 208 bytes. From 192 to 207 its partial data is dropped and
      // one level remains; from 208 there are two, and the third is never complete inside this
      // loop.
      EXPECT_EQ(levels.size(), n < 208 ? 1u : 2u) << n;
    }
  }
}

}  // namespace
