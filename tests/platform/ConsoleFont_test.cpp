/*
 * Opens a console font by size and checks that it draws Latin and Japanese, that a failed open
 * leaves no glyphs, and that the UTF-8 decoder marks broken input. The first test depends on the
 * fonts installed on the machine.
 */
#include "platform/text/ConsoleFont.h"

#include <gtest/gtest.h>

namespace {

using platform::text::ConsoleFont;
using platform::text::DecodeUtf8;

TEST(ConsoleFont, FindsAJapaneseFaceAndDrawsBothScripts) {
  ConsoleFont font;
  ASSERT_TRUE(font.Open(12)) << "no font with Japanese through fontconfig";
  EXPECT_FALSE(font.FilePath().empty());
  EXPECT_GE(font.LineHeight(), 12);
  for (char32_t c : {U'A', U'あ', U'漢'}) {
    const platform::text::ConsoleGlyph* g = font.Glyph(c);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->advance, 0);
    int inked = 0;
    // Coverage above half counts as ink, so faint antialiased edges alone cannot pass for a drawn
    // glyph.
    for (uint8_t v : g->coverage) inked += v > 128;
    EXPECT_GT(inked, 3) << static_cast<uint32_t>(c);
  }
  EXPECT_GT(font.TextWidth(U"あ"), font.TextWidth(U"i")) << "a proportional face";
  EXPECT_EQ(font.Glyph(U'A'), font.Glyph(U'A')) << "cached";
}

TEST(ConsoleFont, AMissingFileOpensNothing) {
  ConsoleFont font;
  EXPECT_FALSE(font.OpenFile("/nonexistent/font.ttf", 12));
  EXPECT_FALSE(font.IsOpen());
  EXPECT_EQ(font.Glyph(U'A'), nullptr);
}

TEST(ConsoleFont, Utf8DecodingReplacesBrokenSequences) {
  struct Case {
    std::string text;
    std::u32string code;
  } cases[] = {
      {"ab", U"ab"},
      {"テスト", U"テスト"},
      {"\xE3\x81", U"\uFFFD\uFFFD"},        // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},        // overlong
      {"a\xFF" "b", U"a\uFFFDb"},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  // Broken input gives one U+FFFD per byte: the cut-short E3 81 gives two, the surrogate ED A0 80
  // gives three.
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.code) << c.text;
}

}  // namespace
