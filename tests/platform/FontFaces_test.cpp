/*
 * Checks which font files stand in for Windows face names, and that the glyphs made from them keep
 * the size, metrics and grey levels callers rely on. The tests make a font from a face name and
 * cell height, then fetch glyphs by CP932 character code. File names and glyph comparisons depend
 * on the installed fonts.
 */
#include "platform/text/FontFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/os/Cp932.h"
#include "platform/text/GlyphFont.h"

namespace {

using platform::os::Utf8ToCp932;
using platform::text::GlyphFont;
using platform::text::GlyphMetrics;

const char* const kPGothic = "ＭＳ Ｐゴシック";
const char* const kGothic = "ＭＳ ゴシック";
const char* const kPMincho = "ＭＳ Ｐ明朝";

// The source literals are UTF-8 while the font code takes CP932 names, so the conversion happens
// here. The result is null when no font can be made.
std::unique_ptr<GlyphFont> Font(const char* utf8Name, int height) {
  return GlyphFont::Create(Utf8ToCp932(utf8Name), height);
}

// One glyph's metrics and image.
struct Glyph {
  GlyphMetrics m;
  int32_t size = 0;
  std::vector<uint8_t> image;
};

Glyph Outline(GlyphFont& font, const char* utf8Char) {
  std::string c = Utf8ToCp932(utf8Char);
  uint32_t code = static_cast<unsigned char>(c[0]);
  // A two-byte character is packed lead byte first: あ is 82 A0 in CP932 and becomes 0x82A0.
  if (c.size() == 2) code = code * 256 + static_cast<unsigned char>(c[1]);
  Glyph g;
  // The first call, with no buffer, only asks for the image size; the second fills a buffer of
  // that size. A size of zero or less leaves the image empty.
  g.size = font.GlyphOutline(code, g.m, 0, nullptr);
  if (g.size > 0) {
    g.image.resize(static_cast<size_t>(g.size));
    font.GlyphOutline(code, g.m, static_cast<uint32_t>(g.size), g.image.data());
  }
  return g;
}

TEST(FontFaces, WindowsFaceNamesStandInWithTheDebianFaces) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {kPGothic, "ipagp.ttf"},
      {kGothic, "ipag.ttf"},
      {kPMincho, "ipamp.ttf"},
      {"ＭＳ 明朝", "ipam.ttf"},
      {"Arial", "LiberationSans-Regular.ttf"},
      {"ARIAL", "LiberationSans-Regular.ttf"},
  };
  for (const Case& c : cases) {
    platform::text::FontFile f = platform::text::FindFaceFile(Utf8ToCp932(c.name));
    // Must stop here on an empty result, since canonical throws for a path that does not exist.
    ASSERT_FALSE(f.empty()) << c.name;
    // Resolves symbolic links first, so a font reached through an alias is still compared by its
    // real file name.
    EXPECT_EQ(std::filesystem::canonical(f.path).filename(), c.file) << c.name;
  }
}

TEST(FontFaces, AnUnknownFaceStillDrawsJapanese) {
  auto font = Font("どこにもない書体", 24);
  ASSERT_NE(font, nullptr);
  Glyph g = Outline(*font, "あ");
  EXPECT_GT(g.m.blackBoxX, 8u);
  EXPECT_GT(g.m.cellIncX, 16);
}

TEST(FontFaces, GlyphsSitInACellOfTheHeightAskedFor) {
  for (const char* face : {kPGothic, kGothic, kPMincho, "Arial"}) {
    for (int h : {16, 24, 32}) {
      auto font = Font(face, h);
      ASSERT_NE(font, nullptr) << face;
      platform::text::FontMetrics fm = font->Metrics();
      EXPECT_EQ(fm.height, h) << face;
      EXPECT_EQ(fm.ascent + fm.descent, h);
      // Integer division: at height 16 the bound is 10, so the ascent must be at least 11.
      EXPECT_GT(fm.ascent, h * 2 / 3) << face << " " << h;
      for (const char* c : {"A", "g", "W", "あ", "漢", "『", "ー"}) {
        Glyph g = Outline(*font, c);
        const std::string where = std::string(face) + " " + std::to_string(h) + " " + c;
        ASSERT_GT(g.size, 0) << where;
        // The texture row of the image's top is the line's top + ascent - origin y.
        const int top = fm.ascent - g.m.originY;
        const int bottom = top + static_cast<int>(g.m.blackBoxY);
        // One row of overshoot is tolerated above and below the cell.
        EXPECT_GE(top, -1) << where;
        EXPECT_LE(bottom, h + 1) << where;
        EXPECT_GT(g.m.cellIncX, 0) << where;
        EXPECT_EQ(g.m.cellIncY, 0);
        // Image rows are padded to a multiple of four bytes: a box 13 wide takes 16 bytes per row.
        EXPECT_EQ(g.size, static_cast<int32_t>(((g.m.blackBoxX + 3) & ~3u) * g.m.blackBoxY));
        const uint8_t most = *std::max_element(g.image.begin(), g.image.end());
        // Grey levels run from 0 to 64, not to 255. The lower bound of 40 demands some solid ink
        // in the glyph.
        EXPECT_LE(most, 64) << where;
        EXPECT_GE(most, 40) << where;
        if (std::string(c) == "g") {
          // Row fm.ascent is the baseline, so a bottom beyond it means ink below the line.
          EXPECT_GT(bottom, fm.ascent) << "a descender: " << where;
        }
      }
    }
  }
}

TEST(FontFaces, ProportionalAndFixedFacesAdvanceAsTheirNamesSay) {
  auto p = Font(kPGothic, 32);
  auto fixed = Font(kGothic, 32);
  ASSERT_TRUE(p && fixed);
  EXPECT_LT(Outline(*p, "i").m.cellIncX, Outline(*p, "W").m.cellIncX);
  const int half = Outline(*fixed, "i").m.cellIncX;
  EXPECT_EQ(Outline(*fixed, "W").m.cellIncX, half);
  // In the fixed face a kana takes exactly two Latin cells.
  EXPECT_EQ(Outline(*fixed, "あ").m.cellIncX, 2 * half);
}

TEST(FontFaces, ALatinFaceTakesJapaneseFromTheFallback) {
  auto arial = Font("Arial", 32);
  auto gothic = Font(kPGothic, 32);
  ASSERT_TRUE(arial && gothic);
  Glyph a = Outline(*arial, "あ");
  Glyph b = Outline(*gothic, "あ");
  EXPECT_EQ(a.m.cellIncX, b.m.cellIncX);
  // At equal heights the fallback glyph is identical to the Gothic face's own, pixel for pixel.
  EXPECT_EQ(a.image, b.image);
  EXPECT_NE(Outline(*arial, "A").image, Outline(*gothic, "A").image) << "Latin stays Arial's";
}

TEST(FontFaces, MinchoAndGothicDrawDifferently) {
  auto m = Font(kPMincho, 24);
  auto g = Font(kPGothic, 24);
  ASSERT_TRUE(m && g);
  EXPECT_NE(Outline(*m, "漢").image, Outline(*g, "漢").image);
}

TEST(FontFaces, FontsOfOneFaceAtTwoHeightsKeepTheirOwnSize) {
  auto small = Font(kPGothic, 16);
  Glyph before = Outline(*small, "漢");
  auto large = Font(kPGothic, 32);
  Glyph big = Outline(*large, "漢");
  // Fetched again after the larger font has drawn: a size shared between two fonts of one face
  // would change this image.
  Glyph after = Outline(*small, "漢");
  EXPECT_GT(big.m.blackBoxY, before.m.blackBoxY);
  EXPECT_EQ(after.image, before.image);
  EXPECT_EQ(after.m.cellIncX, before.m.cellIncX);
}

TEST(FontFaces, HeightsOutOfRangeMakeNoFont) {
  // Zero, negative and just above the maximum are refused with null, not clamped.
  for (int h : {0, -16, GlyphFont::kMaxCellHeight + 1}) EXPECT_EQ(Font(kPGothic, h), nullptr) << h;
}

}  // namespace
