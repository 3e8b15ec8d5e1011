/*
 * Follows a texture from file bytes to finished levels: LoadTextureFromMemory decodes the picture,
 * applies the colour key, scales, builds or keeps the mip levels and converts to the asked format.
 * The order of those steps shows in the results, so the expected values fix it. The size limit and
 * font naming rule are separate functions that a caller applies before it fills the options. The
 * rest covers the resize filters and blank or filled images, and checks that a failed load empties
 * the output while still reporting what the header said.
 */
#include "platform/d3dx/ImageLoader.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/d3dx/ImageConvert.h"
#include "platform/d3dx/ImageDecoder.h"
#include "tests/platform/ImageTestFiles.h"

namespace {

using namespace d3dx;
using namespace image_test;

// The alpha is part of the key: magenta with any other alpha is left as it is.
constexpr uint32_t kMagentaKey = 0xffff00ff;

// Width, height and level count take real numbers or the special values tried in
// SizesAndMipChains. Tests that leave the key at 0 expect magenta to survive.
TextureLoadOptions Options(uint32_t w, uint32_t h, uint32_t mips, ImageFormat format, uint32_t key = 0) {
  TextureLoadOptions o;
  o.width = w;
  o.height = h;
  o.mipLevels = mips;
  o.format = format;
  o.colorKey = key;
  return o;
}

// Decodes a stored level back to ARGB, so tests can compare texels without knowing the format's
// bytes. A level that does not exist throws from at() and fails the test.
uint32_t TexelOf(const Image& image, uint32_t level, uint32_t x, uint32_t y) {
  const ImageLevel& l = image.levels.at(level);
  ArgbImage p;
  // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot be used
  // in a function that returns one.
  EXPECT_EQ(DecodeLevel(image.format, l.bytes.data(), l.bytes.size(), l.width, l.height, l.pitch, p),
            ImageResult::Ok);
  return p.At(x, y);
}

TEST(ImageLoader, ColourKeyWorksBeforeScaling) {
  // An opaque magenta texel beside a red one, in two file kinds.
  Bytes png = WritePng(Picture(2, 1, {0xffff00ff, 0xffff0000}));
  // The DDS holds the same two texels in 16 bits: bytes 1f f8 are 0xf81f, magenta, and 00 f8 are
  // 0xf800, red. It has no alpha bits, so the key can match only after the texels are widened to
  // opaque ARGB.
  DdsHeader h;
  h.width = 2;
  h.pfFlags = kPfRgb;
  h.bits = 16;
  h.r = 0xf800;
  h.g = 0x7e0;
  h.b = 0x1f;
  Bytes dds = MakeDds(h, Bytes{0x1f, 0xf8, 0x00, 0xf8});
  for (const Bytes* file : {&png, &dds}) {
    Image out;
    ASSERT_EQ(LoadTextureFromMemory(file->data(), file->size(), Options(1, 1, 1, ImageFormat::A8R8G8B8, kMagentaKey),
                                    out, nullptr),
              ImageResult::Ok);
    // Keyed first: transparent black averaged with red.
    EXPECT_EQ(TexelOf(out, 0, 0, 0), 0x80800000u);
    // Without a key magenta and red simply average: blue (255 + 0) / 2 rounds up to 0x80. A key
    // applied after scaling would meet this colour and find nothing to clear.
    ASSERT_EQ(LoadTextureFromMemory(file->data(), file->size(), Options(1, 1, 1, ImageFormat::A8R8G8B8), out, nullptr),
              ImageResult::Ok);
    EXPECT_EQ(TexelOf(out, 0, 0, 0), 0xffff0080u);
    // Keeps the file's 2 x 1 size, so no filter mixes the texels and the effect of the key shows
    // by itself.
    ASSERT_EQ(LoadTextureFromMemory(file->data(), file->size(),
                                    Options(kSizeDefaultNonPow2, kSizeDefaultNonPow2, 1, ImageFormat::A8R8G8B8,
                                            kMagentaKey),
                                    out, nullptr),
              ImageResult::Ok);
    EXPECT_EQ(TexelOf(out, 0, 0, 0), 0x00000000u);
    EXPECT_EQ(TexelOf(out, 0, 1, 0), 0xffff0000u);
  }
  // Only opaque magenta is the key.
  Bytes half = WritePng(Picture(1, 1, {0x80ff00ff}));
  Image out;
  ASSERT_EQ(LoadTextureFromMemory(half.data(), half.size(), Options(1, 1, 1, ImageFormat::A8R8G8B8, kMagentaKey), out,
                                  nullptr),
            ImageResult::Ok);
  EXPECT_EQ(TexelOf(out, 0, 0, 0), 0x80ff00ffu);
}

// Each side is cut to the limit by itself, so the shape may change: 2048 x 512 under 1024 becomes
// 1024 x 512, not 1024 x 256. The exemption returns the size untouched.
TEST(ImageLoader, SizeLimitAndTheFontException) {
  struct Case {
    uint32_t w, h, max;
    bool exempt;
    uint32_t wantW, wantH;
  } cases[] = {
      {2048, 512, 1024, false, 1024, 512}, {512, 2048, 1024, false, 512, 1024}, {1024, 1024, 1024, false, 1024, 1024},
      {300, 200, 1024, false, 300, 200},   {2048, 512, 1024, true, 2048, 512},  {4096, 4096, 256, false, 256, 256},
  };
  for (const Case& c : cases) {
    TextureSize s = LimitTextureSize(c.w, c.h, c.max, c.exempt);
    EXPECT_EQ(s.width, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.wantH) << c.w << "x" << c.h;
  }
  // The name must begin with "font_" in lower case. Nothing needs to follow it, and the same
  // letters further in do not count.
  const std::pair<const char*, bool> names[] = {
      {"font_jp16", true}, {"font_", true}, {"font_jp32.dds", true}, {"Font_jp16", false},
      {"font", false},     {"fontjp", false}, {"xfont_jp", false},   {"", false},
  };
  for (const auto& [name, font] : names) EXPECT_EQ(IsFontTextureName(name), font) << name;
}

TEST(ImageLoader, WideImageIsCreatedAtTheLimitButReportsItsOwnSize) {
  Bytes png = WritePng(Flat(2048, 512, 0x80ffffff));
  ImageInfo info;
  ASSERT_EQ(GetImageInfoFromMemory(png.data(), png.size(), info), ImageResult::Ok);

  // The caller's sequence: read the header, limit the size, then load at that size. The loader
  // gets the result as plain numbers and knows nothing of the limit.
  TextureSize s = LimitTextureSize(info.width, info.height, 1024, false);
  Image out;
  ASSERT_EQ(LoadTextureFromMemory(png.data(), png.size(), Options(s.width, s.height, 0, ImageFormat::A8R8G8B8,
                                                                  kMagentaKey),
                                  out, &info),
            ImageResult::Ok);
  EXPECT_EQ(out.Width(), 1024u);
  EXPECT_EQ(out.Height(), 512u);
  // A count of 0 asks for the full chain, set by the longer side: 1024 halves ten times to reach
  // 1, which makes 11 levels.
  EXPECT_EQ(out.levels.size(), 11u);
  // The load fills info from the file, so it must still hold the size before scaling and not that
  // of the texture.
  EXPECT_EQ(info.width, 2048u);
  EXPECT_EQ(info.height, 512u);

  // A font image: full size, one level, alpha only.
  s = LimitTextureSize(info.width, info.height, 1024, IsFontTextureName("font_wide"));
  ASSERT_EQ(LoadTextureFromMemory(png.data(), png.size(), Options(s.width, s.height, 1, ImageFormat::A8, kMagentaKey),
                                  out, &info),
            ImageResult::Ok);
  EXPECT_EQ(out.format, ImageFormat::A8);
  EXPECT_EQ(out.Width(), 2048u);
  ASSERT_EQ(out.levels.size(), 1u);
  // A8 takes one byte a texel, so the pitch equals the width.
  EXPECT_EQ(out.levels[0].pitch, 2048u);
  // Byte 12345 is row 6, column 57 (6 * 2048 + 57), well inside the picture; a flat image has its
  // alpha 0x80 there too.
  EXPECT_EQ(out.levels[0].bytes[12345], 0x80);
}

TEST(ImageLoader, SizesAndMipChains) {
  struct Case {
    uint32_t fileW, fileH;
    // For a side, 0 and kSizeDefault round the file's size up to a power of two, 5 x 3 to 8 x 4,
    // while kSizeDefaultNonPow2 and kFromFile keep it. For the level count, 0 and kSizeDefault
    // mean the full chain and kFromFile the file's own count, here one.
    uint32_t askW, askH, askLevels;
    ImageFormat format;
    // Expected sizes, top level first. A side halves rounding down and stops at 1, so 5 x 3 gives
    // 2 x 1 and then 1 x 1. A count beyond the chain, such as 40, is cut to its length.
    std::vector<std::pair<uint32_t, uint32_t>> levels;
  } cases[] = {
      {5, 3, kSizeDefault, kSizeDefault, 0, ImageFormat::A8R8G8B8, {{8, 4}, {4, 2}, {2, 1}, {1, 1}}},
      {5, 3, 0, 0, 1, ImageFormat::A8R8G8B8, {{8, 4}}},
      {5, 3, kSizeDefaultNonPow2, kSizeDefaultNonPow2, kSizeDefault, ImageFormat::A8R8G8B8, {{5, 3}, {2, 1}, {1, 1}}},
      {5, 3, kFromFile, kFromFile, kFromFile, ImageFormat::A8R8G8B8, {{5, 3}}},
      {5, 3, 3, 7, 2, ImageFormat::A4R4G4B4, {{3, 7}, {1, 3}}},
      {8, 2, 8, 2, 40, ImageFormat::A8R8G8B8, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {1, 1, 1, 1, 0, ImageFormat::A8R8G8B8, {{1, 1}}},
      // Block formats round the top level up to whole blocks.
      {5, 3, kSizeDefaultNonPow2, kSizeDefaultNonPow2, 0, ImageFormat::DXT3, {{8, 4}, {4, 2}, {2, 1}, {1, 1}}},
      {5, 3, 4, 4, 1, ImageFormat::DXT1, {{4, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileW << "x" << c.fileH << " asked " << c.askW << "x" << c.askH << " "
                                    << c.askLevels);
    Bytes png = WritePng(Flat(c.fileW, c.fileH, 0xff336699));
    Image out;
    ASSERT_EQ(LoadTextureFromMemory(png.data(), png.size(), Options(c.askW, c.askH, c.askLevels, c.format), out,
                                    nullptr),
              ImageResult::Ok);
    EXPECT_EQ(out.format, c.format);
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(out.levels.size(), c.levels.size());
    for (size_t i = 0; i < c.levels.size(); ++i) {
      EXPECT_EQ(out.levels[i].width, c.levels[i].first) << i;
      EXPECT_EQ(out.levels[i].height, c.levels[i].second) << i;
      EXPECT_EQ(out.levels[i].pitch, LevelPitch(c.format, out.levels[i].width)) << i;
      EXPECT_EQ(out.levels[i].bytes.size(), LevelBytes(c.format, out.levels[i].width, out.levels[i].height)) << i;
    }
  }
}

TEST(ImageLoader, ConvertsToTheAskedFormat) {
  Bytes png = WritePng(Picture(1, 1, {0x80ff4000}));
  struct Case {
    ImageFormat format;
    // Bytes in memory order, low byte first. In R5G6B5, red ff becomes 31 and green 40 becomes 16,
    // so the texel is 0xfa00, stored as 00 fa. L8 gives 100 (0x64), which fits weights near 0.21
    // for red and 0.72 for green; a plain mean of the channels would give 106.
    Bytes texel;
  } cases[] = {
      {ImageFormat::Unknown, {0x00, 0x40, 0xff, 0x80}},  // the file's format
      {ImageFormat::A8R8G8B8, {0x00, 0x40, 0xff, 0x80}},
      {ImageFormat::A4R4G4B4, {0x40, 0x8f}},
      {ImageFormat::R5G6B5, {0x00, 0xfa}},
      {ImageFormat::V8U8, {0x7f, 0xc0}},
      {ImageFormat::A8, {0x80}},
      {ImageFormat::L8, {0x64}},
  };
  for (const Case& c : cases) {
    Image out;
    ASSERT_EQ(LoadTextureFromMemory(png.data(), png.size(), Options(1, 1, 1, c.format), out, nullptr),
              ImageResult::Ok);
    // Compares the whole vector, so extra or padding bytes in the 1 x 1 level fail as well.
    EXPECT_EQ(out.levels[0].bytes, c.texel) << uint32_t(c.format);
  }
}

TEST(ImageLoader, MipLevelsAverageAndStoredLevelsAreKept) {
  Bytes checker = WritePng(Picture(2, 2, {0xff000000, 0xffffffff, 0xffffffff, 0xff000000}));
  Image out;
  ASSERT_EQ(LoadTextureFromMemory(checker.data(), checker.size(), Options(2, 2, 0, ImageFormat::A8R8G8B8), out,
                                  nullptr),
            ImageResult::Ok);
  ASSERT_EQ(out.levels.size(), 2u);
  // Two black and two white texels average 127.5, which rounds up to 0x80.
  EXPECT_EQ(TexelOf(out, 1, 0, 0), 0xff808080u);

  // A DDS whose lower levels are not averages of the top: they are used
  // while the top keeps its size, and made anew when it is scaled.
  Bytes payload;
  // The bytes are blue, green, red, alpha: 16 red texels for the top, 4 blue for level 1 and one
  // green for level 2. With a colour per level, a texel tells which level it came from.
  for (int i = 0; i < 16; ++i) payload.insert(payload.end(), {0x00, 0x00, 0xff, 0xff});
  for (int i = 0; i < 4; ++i) payload.insert(payload.end(), {0xff, 0x00, 0x00, 0xff});
  payload.insert(payload.end(), {0x00, 0xff, 0x00, 0xff});
  Bytes dds = MakeDds(Argb32Header(4, 4, 3), payload);
  ASSERT_EQ(LoadTextureFromMemory(dds.data(), dds.size(), Options(4, 4, 0, ImageFormat::A8R8G8B8), out, nullptr),
            ImageResult::Ok);
  ASSERT_EQ(out.levels.size(), 3u);
  EXPECT_EQ(TexelOf(out, 1, 1, 1), 0xff0000ffu);
  EXPECT_EQ(TexelOf(out, 2, 0, 0), 0xff00ff00u);
  // At 2 x 2 the top is scaled from red. Level 1 must then be red too; blue or green would mean
  // that a stored level was reused.
  ASSERT_EQ(LoadTextureFromMemory(dds.data(), dds.size(), Options(2, 2, 0, ImageFormat::A8R8G8B8), out, nullptr),
            ImageResult::Ok);
  EXPECT_EQ(TexelOf(out, 1, 0, 0), 0xffff0000u);
}

TEST(ImageLoader, ScalingFilters) {
  // Builds a picture one texel high from grey values, all opaque.
  auto row = [](std::initializer_list<uint32_t> greys) {
    ArgbImage p(uint32_t(greys.size()), 1);
    uint32_t x = 0;
    for (uint32_t g : greys) p.Set(x++, 0, 0xff000000 | g << 16 | g << 8 | g);
    return p;
  };
  struct Case {
    const char* name;
    ArgbImage source;
    uint32_t width;
    ImageFilter filter;
    // Growing 2 to 4 puts the new centres at -0.25, 0.25, 0.75 and 1.25 of the old ones; the outer
    // two are held at the edge, and 0.25 * 255 rounds to 64. Shrinking 3 to 2 covers 1.5 texels
    // each: (0 + 90 / 2) / 1.5 = 30. Point takes the texel under the new centre: for 4 to 2 the
    // centres fall at 1 and 3, giving 20 and 40.
    std::vector<uint32_t> greys;
  } cases[] = {
      {"grow: linear between centres", row({0, 255}), 4, ImageFilter::Default, {0, 64, 191, 255}},
      {"shrink: area mean", row({0, 90, 180}), 2, ImageFilter::Default, {30, 150}},
      {"shrink by two: box", row({10, 20, 30, 50}), 2, ImageFilter::Default, {15, 40}},
      {"one texel grows flat", row({77}), 3, ImageFilter::Default, {77, 77, 77}},
      {"point", row({10, 20, 30, 40}), 2, ImageFilter::Point, {20, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArgbImage out = ResizeImage(c.source, c.width, 1, c.filter);
    ASSERT_EQ(out.width, c.width);
    // The sources are grey, so the blue byte stands for all three colours.
    for (uint32_t x = 0; x < c.width; ++x) EXPECT_EQ(out.At(x, 0) & 0xff, c.greys[x]) << x;
  }
  // Both sides at once, alpha filtered like the colours.
  ArgbImage square = Picture(2, 2, {0xff000000, 0x00000000, 0xff0000ff, 0x00000000});
  // Alpha is (255 + 255) / 4, rounded to 0x80, and blue 255 / 4, rounded to 0x40. Blue is not
  // weighted by alpha; if it were, the transparent texels would drop out and it would be 0x80.
  EXPECT_EQ(ResizeImage(square, 1, 1).At(0, 0), 0x80000040u);
}

TEST(ImageLoader, BlankAndFilledTextures) {
  Image noise;
  ASSERT_EQ(CreateBlankImage(64, 64, kSizeDefault, ImageFormat::A4R4G4B4, noise), ImageResult::Ok);
  // 64 halves six times to reach 1, so there are seven levels, and the last is 1 x 1.
  ASSERT_EQ(noise.levels.size(), 7u);
  EXPECT_EQ(noise.levels[0].pitch, 128u);
  EXPECT_EQ(noise.levels[6].width, 1u);
  for (const ImageLevel& l : noise.levels)
    for (uint8_t b : l.bytes) ASSERT_EQ(b, 0);
  // White with full alpha sets all 16 bits of an A4R4G4B4 texel, so each byte must be ff, in the
  // lower levels as well as the top.
  ASSERT_EQ(FillImage(noise, 0xffffffff), ImageResult::Ok);
  for (const ImageLevel& l : noise.levels)
    for (uint8_t b : l.bytes) ASSERT_EQ(b, 0xff);

  Image embm;
  ASSERT_EQ(CreateBlankImage(256, 256, 1, ImageFormat::V8U8, embm), ImageResult::Ok);
  ASSERT_EQ(embm.levels.size(), 1u);
  EXPECT_EQ(embm.levels[0].bytes.size(), 256u * 256u * 2u);

  Image white;
  ASSERT_EQ(CreateBlankImage(8, 8, 1, ImageFormat::DXT1, white), ImageResult::Ok);
  ASSERT_EQ(FillImage(white, 0xffffffff), ImageResult::Ok);
  // Texel (7, 7) lies in the last of the four 4 x 4 blocks, so a fill that wrote only the first
  // block would fail here.
  EXPECT_EQ(TexelOf(white, 0, 7, 7), 0xffffffffu);

  Image bad;
  // Each call has one wrong argument, so the result shows which check refused it: a zero side, a
  // number that is no known format, and a side over the limit.
  EXPECT_EQ(CreateBlankImage(0, 4, 1, ImageFormat::A8R8G8B8, bad), ImageResult::InvalidData);
  EXPECT_EQ(CreateBlankImage(4, 4, 1, ImageFormat(3), bad), ImageResult::Unsupported);
  EXPECT_EQ(CreateBlankImage(kMaxImageSide * 2, 4, 1, ImageFormat::A8, bad), ImageResult::TooLarge);
}

TEST(ImageLoader, BadInputLeavesNoTexture) {
  Bytes png = WritePng(Picture(4, 4, {}));
  Bytes truncated(png.begin(), png.begin() + 40);  // signature, header and the start of the data
  Bytes garbage(64, 0x5a);
  struct Case {
    const char* name;
    Bytes file;
    TextureLoadOptions options;
    ImageResult result;
    // The width that info must hold after the failure: 4 wherever the PNG header could be read,
    // even if the options caused the refusal, and 0 where no header was found.
    uint32_t infoWidth;
  } cases[] = {
      {"garbage", garbage, Options(0, 0, 0, ImageFormat::A8R8G8B8), ImageResult::InvalidData, 0},
      {"no bytes", {}, Options(0, 0, 0, ImageFormat::A8R8G8B8), ImageResult::InvalidData, 0},
      {"truncated", truncated, Options(0, 0, 0, ImageFormat::A8R8G8B8), ImageResult::InvalidData, 4},
      {"unknown target format", png, Options(0, 0, 0, ImageFormat(12345)), ImageResult::Unsupported, 4},
      {"asked beyond the side limit", png, Options(kMaxImageSide + 1, 4, 1, ImageFormat::A8R8G8B8),
       ImageResult::TooLarge, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image out;
    // Two levels are put in beforehand, so that the check for an empty list proves that a failed
    // load clears old contents.
    out.levels.resize(2);
    ImageInfo info;
    EXPECT_EQ(LoadTextureFromMemory(c.file.data(), c.file.size(), c.options, out, &info), c.result);
    EXPECT_TRUE(out.levels.empty());
    EXPECT_EQ(info.width, c.infoWidth);
  }
}

}  // namespace
