/*
 * Checks how GlyphFont turns a two-byte character code into a grey glyph image and its metrics,
 * with the font face replaced by glyphs held in memory. A test builds a font through MakeFont,
 * puts glyphs made by Solid into the source behind it, then calls GlyphOutline and compares the
 * returned size, the metrics and the bytes. The sources stay reachable after the font has taken
 * them, so a test can change them at any time and see which characters were rendered. Glyphs have
 * to be in place before the call that asks for them.
 */
#include "platform/text/GlyphFont.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using platform::text::GlyphFont;
using platform::text::GlyphMetrics;
using platform::text::GlyphSource;
using platform::text::RawGlyph;

// A glyph source that hands out the glyphs it was given and remembers what
// it was asked for.
class FakeSource : public GlyphSource {
 public:
  FakeSource(int ascent, int descent) : ascent_(ascent), descent_(descent) {}
  int Ascent() const override { return ascent_; }
  int Descent() const override { return descent_; }
  bool HasGlyph(char32_t code) override { return glyphs.count(code) != 0; }
  bool Render(char32_t code, RawGlyph& out) override {
    // Noted before the failure check, so a failed render counts as asked too; HasGlyph leaves no
    // trace here.
    asked.push_back(code);
    if (failing) return false;
    auto it = glyphs.find(code);
    // A code without a glyph still renders, as `missing`, and returns true; only `failing` makes a
    // render fail.
    out = it != glyphs.end() ? it->second : missing;
    return true;
  }

  std::map<char32_t, RawGlyph> glyphs;
  RawGlyph missing;
  std::vector<char32_t> asked;
  bool failing = false;

 private:
  int ascent_;
  int descent_;
};

RawGlyph Solid(int width, int rows, uint8_t value, int left = 0, int top = 0, int advance = 0) {
  RawGlyph g;
  g.width = width;
  g.rows = rows;
  g.left = left;
  g.top = top;
  g.advance = advance;
  // Rows are packed with no padding, width * rows bytes in all, so the padding seen in the results
  // is the font's work. A size of 0 x 0 gives empty coverage.
  g.coverage.assign(static_cast<size_t>(width * rows), value);
  return g;
}

// The two source pointers are borrowed: ownership goes to the font, so use them only while `font`
// lives. `fallback` is null unless MakeFont was asked for one.
struct Fonts {
  FakeSource* primary;
  FakeSource* fallback;
  std::unique_ptr<GlyphFont> font;
};

Fonts MakeFont(bool withFallback = false) {
  // Both sources add up to 32 lines, so only the ascent (26 or 28) tells whose metrics the font
  // reports.
  auto p = std::make_unique<FakeSource>(26, 6);
  auto f = withFallback ? std::make_unique<FakeSource>(28, 4) : nullptr;
  // The raw pointers are taken before the moves below, which leave p and f null.
  Fonts out{p.get(), f.get(), nullptr};
  out.font = std::make_unique<GlyphFont>(std::move(p), std::move(f));
  return out;
}

TEST(GlyphFont, RowsArePaddedToFourBytes) {
  struct Case {
    int width;
    int pitch;
  } cases[] = {{1, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {13, 16}};
  for (const Case& c : cases) {
    Fonts f = MakeFont();
    f.primary->glyphs[U'A'] = Solid(c.width, 3, 255);
    GlyphMetrics m;
    // The pitch is the width rounded up to a multiple of four: 5 gives 8, so three rows take 24
    // bytes.
    const int32_t size = c.pitch * 3;
    ASSERT_EQ(f.font->GlyphOutline('A', m, 0, nullptr), size) << c.width;
    // Eight bytes more than needed, filled with 0xEE, show both a write past the end and padding
    // that was left unwritten instead of zeroed.
    std::vector<uint8_t> buf(static_cast<size_t>(size) + 8, 0xEE);
    ASSERT_EQ(f.font->GlyphOutline('A', m, static_cast<uint32_t>(buf.size()), buf.data()), size);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < c.pitch; ++x) {
        EXPECT_EQ(buf[static_cast<size_t>(y * c.pitch + x)], x < c.width ? 64 : 0)
            << "width " << c.width << " row " << y << " byte " << x;
      }
    }
    EXPECT_EQ(buf[static_cast<size_t>(size)], 0xEE) << "nothing past the image";
    EXPECT_EQ(m.blackBoxX, static_cast<uint32_t>(c.width));
    EXPECT_EQ(m.blackBoxY, 3u);
  }
}

TEST(GlyphFont, CoverageHasSixtyFiveLevels) {
  Fonts f = MakeFont();
  const std::vector<uint8_t> in = {0, 1, 2, 4, 64, 127, 128, 191, 252, 254, 255};
  // These are coverage * 64 / 255 rounded to nearest: 2 gives 0.502, so 1, and 127 gives 31.87, so
  // 32. Dropping the fraction would give 0 and 31.
  const std::vector<uint8_t> want = {0, 0, 1, 1, 16, 32, 32, 48, 63, 64, 64};
  RawGlyph g = Solid(static_cast<int>(in.size()), 1, 0);
  g.coverage = in;
  f.primary->glyphs[U'x'] = g;
  GlyphMetrics m;
  std::vector<uint8_t> buf(12);
  ASSERT_EQ(f.font->GlyphOutline('x', m, 12, buf.data()), 12);
  for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(buf[i], want[i]) << "coverage " << int(in[i]);
}

TEST(GlyphFont, MetricsCarryTheBlackBoxOriginAndAdvance) {
  Fonts f = MakeFont();
  // The left edge is negative to show that the sign survives, and 17 rows under a top of 13 reach
  // 4 rows below the baseline.
  f.primary->glyphs[U'j'] = Solid(5, 17, 200, -2, 13, 7);
  GlyphMetrics m;
  f.font->GlyphOutline('j', m, 0, nullptr);
  EXPECT_EQ(m.blackBoxX, 5u);
  EXPECT_EQ(m.blackBoxY, 17u);
  EXPECT_EQ(m.originX, -2);
  EXPECT_EQ(m.originY, 13);
  EXPECT_EQ(m.cellIncX, 7);
  EXPECT_EQ(m.cellIncY, 0);

  platform::text::FontMetrics fm = f.font->Metrics();
  EXPECT_EQ(fm.ascent, 26);
  EXPECT_EQ(fm.descent, 6);
  EXPECT_EQ(fm.height, 32);
}

TEST(GlyphFont, TheSizeQueryAndASmallBufferWriteNothing) {
  Fonts f = MakeFont();
  f.primary->glyphs[U'A'] = Solid(6, 4, 255, 1, 4, 9);  // 8 x 4 = 32 bytes
  std::vector<uint8_t> buf(64, 0xEE);
  GlyphMetrics m;
  // A size of 0 makes this a query even though a buffer is passed.
  EXPECT_EQ(f.font->GlyphOutline('A', m, 0, buf.data()), 32);
  EXPECT_EQ(m.cellIncX, 9) << "the query fills the metrics";
  // One byte short of the 32 needed.
  EXPECT_EQ(f.font->GlyphOutline('A', m, 31, buf.data()), GlyphFont::kGlyphError);
  EXPECT_EQ(m.blackBoxX, 6u) << "metrics even when the image does not fit";
  // Has to run before the next call, which does fill the buffer.
  for (uint8_t b : buf) ASSERT_EQ(b, 0xEE);
  EXPECT_EQ(f.font->GlyphOutline('A', m, 32, buf.data()), 32);
  EXPECT_EQ(buf[0], 64);
}

TEST(GlyphFont, AGlyphWithoutInkHasAnEmptyBoxAndItsAdvance) {
  Fonts f = MakeFont();
  f.primary->glyphs[U'\u3000'] = Solid(0, 0, 0, 0, 0, 32);
  std::vector<uint8_t> buf(16, 0xEE);
  GlyphMetrics m;
  EXPECT_EQ(f.font->GlyphOutline(0x8140, m, 16, buf.data()), 0);
  EXPECT_EQ(m.blackBoxX, 0u);
  EXPECT_EQ(m.blackBoxY, 0u);
  EXPECT_EQ(m.cellIncX, 32);
  EXPECT_EQ(buf[0], 0xEE);
}

TEST(GlyphFont, CodesAreCodePage932Characters) {
  struct Case {
    uint32_t code;
    char32_t point;  // 0: no character
  } cases[] = {
      {0x41, U'A'},
      {0x7E, U'~'},
      {0xB1, U'\uFF71'},  // half-width katakana
      {0x82A0, U'\u3042'},
      {0x8140, U'\u3000'},
      {0x889F, U'\u4E9C'},
      {0x8740, U'\u2460'},  // the vendor rows of code page 932
      {0, 0},
      {0x82, 0},     // a lead byte alone
      {0x8220, 0},   // trail byte out of range
      {0x827F, 0},   // 0x7F is never a trail byte
      {0x4142, 0},   // 'A' is not a lead byte
      {0x8540, 0},   // an unassigned row
      {0xA0, 0},
      {0x10041, 0},  // more than two bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphFont::DecodeCp932(c.code), c.point) << std::hex << c.code;
    Fonts f = MakeFont();
    // With no glyphs registered, every decoded character renders as this one: two rows of pitch 4,
    // the 8 bytes expected below.
    f.primary->missing = Solid(2, 2, 255, 0, 2, 3);
    GlyphMetrics m;
    // A value no glyph here has, so a zero afterwards must have been written by the call.
    m.cellIncX = 99;
    const int32_t r = f.font->GlyphOutline(c.code, m, 0, nullptr);
    if (c.point == 0) {
      EXPECT_EQ(r, GlyphFont::kGlyphError) << std::hex << c.code;
      EXPECT_EQ(m.cellIncX, 0) << "zero metrics for no character";
      // A code that is no character is turned down before the source is asked to render.
      EXPECT_TRUE(f.primary->asked.empty());
    } else {
      EXPECT_EQ(r, 8) << std::hex << c.code;
      ASSERT_EQ(f.primary->asked.size(), 1u);
      EXPECT_EQ(f.primary->asked[0], c.point);
    }
  }
}

TEST(GlyphFont, CharactersTheFaceLacksComeFromTheFallback) {
  Fonts f = MakeFont(true);
  // All four glyphs have the same size, so the advance alone tells which source and which glyph
  // was used; 20 would mean the fallback was preferred to the face.
  f.primary->glyphs[U'A'] = Solid(4, 4, 255, 0, 4, 10);
  f.primary->missing = Solid(4, 4, 255, 0, 4, 11);
  f.fallback->glyphs[U'A'] = Solid(4, 4, 255, 0, 4, 20);
  f.fallback->glyphs[U'\u3042'] = Solid(4, 4, 255, 0, 4, 21);
  struct Case {
    uint32_t code;
    int advance;
  } cases[] = {
      {0x41, 10},    // both have it: the face's own
      {0x82A0, 21},  // only the fallback has it
      {0x889F, 11},  // neither: the face's missing glyph
  };
  for (const Case& c : cases) {
    GlyphMetrics m;
    EXPECT_EQ(f.font->GlyphOutline(c.code, m, 0, nullptr), 16);
    EXPECT_EQ(m.cellIncX, c.advance) << std::hex << c.code;
  }
  EXPECT_EQ(f.font->Metrics().ascent, 26) << "the line metrics stay the face's";
}

TEST(GlyphFont, ARenderFailureIsAnError) {
  Fonts f = MakeFont();
  f.primary->glyphs[U'A'] = Solid(4, 4, 255, 0, 4, 10);
  // The glyph is still there and HasGlyph still says so; only rendering it fails, and its advance
  // of 10 must not reach the metrics.
  f.primary->failing = true;
  GlyphMetrics m;
  EXPECT_EQ(f.font->GlyphOutline('A', m, 0, nullptr), GlyphFont::kGlyphError);
  EXPECT_EQ(m.cellIncX, 0);
}

}  // namespace
