/*
 * Checks text drawn into a CTexture: widths, ink, alignment, limits, edges, locking, tracked
 * bounds and use of the font cache. Drawing takes place between BeginTextUpdate and EndTextUpdate,
 * which hold the surface lock, and the texels are read back after the unlock. Expected widths are
 * measured with a limit of -1, which needs no lock; a width is the sum of the advances plus 2. The
 * font cache is shared, so its counters are compared as differences, not as absolute values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/FontCache.h"
#include "resources/Texture.h"
#include "tests/resources/TextureTestSupport.h"

namespace {

using kelvo_test::Sjis;
using kelvo_test::Texel32;
using kelvo_test::TextureFixture;

// InkBox uses this to turn a list index back into x and y, so texture, read-back and box must
// agree on it.
constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 64;

// Starts inside out, so the first inked texel sets all four edges. Without ink, count stays 0 and
// the edges mean nothing, so check count before relying on them.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int count = 0;
};

class TextureTextTest : public ::testing::Test, public TextureFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ok());
    GetFontCache();  // filled before any count is read
    texture_.CreateTextTexture(kWidth, kHeight);
    ASSERT_NE(texture_.GetSurface(), nullptr);
  }
  // Every texel of the (unlocked) texture, row by row.
  std::vector<uint32_t> Texels() {
    std::vector<uint32_t> out;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out.push_back(Texel32(texture_.GetTexture(), x, y));
    return out;
  }
  static Box InkBox(const std::vector<uint32_t>& texels) {
    Box b;
    for (int i = 0; i < static_cast<int>(texels.size()); ++i) {
      // Tests the whole texel, alpha included, so black text counts as ink too.
      if (texels[i] == 0) continue;
      const int x = i % kWidth, y = i / kWidth;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
      ++b.count;
    }
    return b;
  }
  // Locks (clearing), draws one string, unlocks; the width out.
  int32_t Draw(int32_t x, int32_t y, int32_t height, uint32_t color, const std::string& text, int32_t mode = 0,
               int32_t face = 0) {
    EXPECT_EQ(texture_.BeginTextUpdate(true), 0);
    // A value no measurement gives, so a width that was not written stands out.
    int32_t width = -99;
    // A limit of 0 sets no limit and draws the whole text, unlike the -1 in Measure, which draws
    // nothing.
    texture_.DrawString(x, y, height, color, text.c_str(), face, 0, nullptr, &width, mode);
    texture_.EndTextUpdate();
    return width;
  }
  int32_t Measure(int32_t height, const std::string& text, int32_t face = 0) {
    int32_t width = -99;
    texture_.DrawString(0, 0, height, 0xFFFFFF, text.c_str(), face, -1, nullptr, &width, 0);
    return width;
  }

  CTexture texture_;
};

TEST_F(TextureTextTest, SpacesAdvanceHalfTheHeightWithoutALookup) {
  CFontCache& cache = GetFontCache();
  // The advance is the integer half of the height: 15 gives 7, and 1 gives 0, so at height 1 two
  // spaces measure no more than the constant 2.
  struct Case {
    int32_t height, advance;
  } cases[] = {{32, 16}, {15, 7}, {24, 12}, {1, 0}};
  for (const Case& c : cases) {
    const int32_t lookups = cache.m_Lookups;
    EXPECT_EQ(Measure(c.height, " "), c.advance + 2) << c.height;
    EXPECT_EQ(Measure(c.height, "  "), 2 * c.advance + 2) << c.height;
    EXPECT_EQ(cache.m_Lookups, lookups);
  }
  // Even an empty text has the constant 2 as its width.
  EXPECT_EQ(Measure(16, ""), 2);
}

TEST_F(TextureTextTest, DrawnTextLeavesInkOfItsColourInsideItsLine) {
  // The 0xAB in the top byte must not show up: texels take the low 24 bits as their colour and get
  // their alpha from the glyph.
  const int32_t width = Draw(10, 8, 24, 0xAB123456u, "Ag");
  EXPECT_EQ(width, Measure(24, "Ag"));
  EXPECT_GT(width, 12);
  const std::vector<uint32_t> texels = Texels();
  const Box box = InkBox(texels);
  ASSERT_GT(box.count, 20);
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.right, 10 + width);
  EXPECT_GE(box.top, 8);
  EXPECT_LT(box.bottom, 8 + 24);
  int opaque = 0;
  for (uint32_t v : texels) {
    if (v == 0) continue;
    EXPECT_EQ(v & 0xFFFFFFu, 0x123456u) << std::hex << v;
    // Each coverage step C adds 4: C = 1 gives 3 and C = 64 gives 255, so the remainder by 4 is 3
    // for every inked texel.
    EXPECT_EQ((v >> 24) % 4, 3u) << "alpha 4 C - 1: " << std::hex << v;
    opaque += (v >> 24) == 0xFF;
  }
  EXPECT_GT(opaque, 5);

  // Black text: its alpha comes from the coverage alone.
  Draw(10, 8, 24, 0xFF000000u, "Ag");
  const std::vector<uint32_t> black = Texels();
  // Same text, place and height, so each black texel must equal the coloured one with its colour
  // bits removed.
  for (size_t i = 0; i < texels.size(); ++i) {
    EXPECT_EQ(black[i], texels[i] & 0xFF000000u) << i;
  }
}

TEST_F(TextureTextTest, RightAlignedTextEndsAtX) {
  const std::string text = "Hi" + Sjis("あ");
  const int32_t width = Measure(16, text);
  // The advances add up to width - 2, so starting that far left of 100 ends the text at 100. With
  // a width of 34 it would start at 68, and mode 1 at x 100 must give the same texels.
  EXPECT_EQ(Draw(100 - (width - 2), 4, 16, 0xFFFFFF, text, 0), width);
  const std::vector<uint32_t> left = Texels();
  EXPECT_EQ(Draw(100, 4, 16, 0xFFFFFF, text, 1), width);
  EXPECT_EQ(Texels(), left);
  EXPECT_LE(InkBox(left).right, 100);

  // Any other mode measures only, counting its lookups.
  CFontCache& cache = GetFontCache();
  const int32_t lookups = cache.m_Lookups;
  EXPECT_EQ(Draw(100, 4, 16, 0xFFFFFF, text, 2), width);
  EXPECT_EQ(InkBox(Texels()).count, 0);
  // One lookup each for H, i and the kana.
  EXPECT_EQ(cache.m_Lookups, lookups + 3);
}

TEST_F(TextureTextTest, AWidthLimitEndsTheLineAfterTheCharacterThatReachesIt) {
  const int32_t a = Measure(16, "A") - 2;
  ASSERT_GT(a, 0);
  // The limit is compared after each character. At 3 * a + 1 three characters fall one short, so a
  // fourth is drawn and "AA" is left; at 3 * a the third reaches it. A limit of 1 still draws one
  // character.
  struct Case {
    int32_t limit;
    const char* rest;
    int32_t advance;
  } cases[] = {{3 * a + 1, "AA", 4 * a}, {3 * a, "AAA", 3 * a}, {1, "AAAAA", a}, {100 * a, "", 6 * a}};
  for (const Case& c : cases) {
    ASSERT_EQ(texture_.BeginTextUpdate(true), 0);
    // The rest is written only when the limit cuts the text, so this value survives when all six
    // characters fit.
    std::string rest = "untouched";
    int32_t width = 0;
    texture_.DrawString(0, 0, 16, 0xFFFFFF, "AAAAAA", 0, c.limit, &rest, &width, 0);
    texture_.EndTextUpdate();
    EXPECT_EQ(width, c.advance + 2) << c.limit;
    EXPECT_EQ(rest, *c.rest ? c.rest : "untouched") << c.limit;
    EXPECT_LE(InkBox(Texels()).right, c.advance + 1) << "no character after the limit is drawn";
  }
}

TEST_F(TextureTextTest, InkBeyondTheRightEdgePilesOnTheLastColumn) {
  // Two columns are left for a W that is much wider. Its outer texels are moved to column 127; had
  // they run on into the next row, the left edge of the box would be near 0.
  Draw(kWidth - 2, 10, 32, 0xFFFFFF, "W");
  const Box box = InkBox(Texels());
  ASSERT_GT(box.count, 0);
  EXPECT_EQ(box.right, kWidth - 1);
  EXPECT_GE(box.left, kWidth - 4);
  // The left edge collects ink the same way: at x -40 it all ends up in columns 0 to 2.
  Draw(-40, 10, 32, 0xFFFFFF, "W");
  EXPECT_EQ(InkBox(Texels()).left, 0);
  EXPECT_LE(InkBox(Texels()).right, 2);
  Draw(0, kHeight - 4, 32, 0xFFFFFF, "W");
  EXPECT_EQ(InkBox(Texels()).bottom, kHeight - 1);
}

TEST_F(TextureTextTest, UnlockedTexturesAreNotDrawnInto) {
  // Without a lock DrawString returns before it writes the width, so the -5 must still be there.
  int32_t width = -5;
  texture_.DrawString(0, 0, 16, 0xFFFFFF, "Ag", 0, 0, nullptr, &width, 0);
  EXPECT_EQ(width, -5);
  // A null text leaves the width alone as well, even with the measuring limit of -1.
  texture_.DrawTextAA(0, 0, 16, 0xFFFFFF, nullptr, 0, -1, nullptr, &width, 0);
  EXPECT_EQ(width, -5);
  EXPECT_EQ(InkBox(Texels()).count, 0);
  EXPECT_GT(Measure(16, "Ag"), 2) << "measuring needs no lock";
}

TEST_F(TextureTextTest, AFailedLockIsReportedAndNothingIsDrawn) {
  gfx::LockedRect held;
  // Takes the surface lock first, so that the one in BeginTextUpdate fails.
  ASSERT_TRUE(gfx::Succeeded(texture_.GetSurface()->LockRect(held, nullptr, 0)));
  EXPECT_EQ(texture_.BeginTextUpdate(true), 1);
  EXPECT_TRUE(Logged("Failed: CTexture::BeginTextUpdate::LockRect")) << Log();
  // After a failed begin the texture still counts as locked but has no pointer, so IsLocked alone
  // does not mean that texels can be written.
  EXPECT_TRUE(texture_.IsLocked());
  EXPECT_EQ(texture_.GetLockedTexture(), nullptr);
  int32_t width = -5;
  texture_.DrawString(0, 0, 16, 0xFFFFFF, "Ag", 0, 0, nullptr, &width, 0);
  EXPECT_EQ(width, -5);
  // Still has to be called after a failed begin, since it is what resets the locked state.
  EXPECT_EQ(texture_.EndTextUpdate(), 0);
  EXPECT_FALSE(texture_.IsLocked());
  EXPECT_TRUE(gfx::Succeeded(texture_.GetSurface()->UnlockRect())) << "the other lock was left alone";
  EXPECT_EQ(InkBox(Texels()).count, 0);
}

TEST_F(TextureTextTest, UpdatesClearOnlyWhenAskedAndEndWithTheHitRatio) {
  Draw(0, 0, 16, 0xFFFFFF, "A");
  const int before = InkBox(Texels()).count;
  ASSERT_GT(before, 0);
  ASSERT_EQ(texture_.BeginTextUpdate(false), 0);
  texture_.EndTextUpdate();
  EXPECT_EQ(InkBox(Texels()).count, before);

  const CFontCache& cache = GetFontCache();
  ASSERT_EQ(texture_.BeginTextUpdate(true), 0);
  EXPECT_TRUE(texture_.IsLocked());
  EXPECT_NE(texture_.GetLockedTexture(), nullptr);
  EXPECT_GE(texture_.GetLockedPitch(), kWidth * 4);
  int inked = 0;
  // The pitch is in bytes and the texels are 32 bits wide, hence the division by 4.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) inked += texture_.GetLockedTexture()[y * texture_.GetLockedPitch() / 4 + x] != 0;
  EXPECT_EQ(inked, 0) << "cleared";
  char line[160];
  // Built before EndTextUpdate; nothing is drawn in between, so the counters are the ones it logs.
  // 3 hits in 4 lookups would read 3/4 (0.75). The A drawn above was looked up, so the divisor is
  // not 0.
  std::snprintf(line, sizeof line, "CTexture::EndTextUpdate(), Cache Hit Ratio %d/%d (%2.2f)", cache.m_Hits,
                cache.m_Lookups, static_cast<double>(cache.m_Hits) / cache.m_Lookups);
  EXPECT_EQ(texture_.EndTextUpdate(), 0);
  EXPECT_FALSE(texture_.IsLocked());
  EXPECT_EQ(texture_.GetLockedTexture(), nullptr);
  EXPECT_EQ(texture_.GetLockedPitch(), 0);
  EXPECT_TRUE(Logged(line)) << line << "\n" << Log();

  CTexture bare;
  EXPECT_EQ(bare.BeginTextUpdate(true), 1);
  const std::string log = Log();
  EXPECT_EQ(bare.EndTextUpdate(), 0);
  EXPECT_EQ(Log(), log) << "nothing logged without a surface";
}

// The bounds a drawer may limit its sprite to: exactly the ink of every
// string since the clearing update, over later updates that keep the
// texels too, none without text; unknown before any clearing update.
TEST_F(TextureTextTest, TextBoundsHoldExactlyTheInkSinceTheClearingUpdate) {
  gfx::Rect bounds{1, 2, 3, 4};
  EXPECT_FALSE(texture_.TextBounds(bounds)) << "before any update";

  ASSERT_EQ(texture_.BeginTextUpdate(true), 0);
  texture_.EndTextUpdate();
  // Known but empty is not the same as unknown: true with a width of 0 here, false before any
  // update.
  ASSERT_TRUE(texture_.TextBounds(bounds));
  EXPECT_EQ(bounds.right - bounds.left, 0) << "no text, no texels";

  ASSERT_EQ(texture_.BeginTextUpdate(true), 0);
  // Black text is included because the bounds must follow the ink, not the colour. The three
  // strings lie far apart, so no single one sets all four edges.
  texture_.DrawString(6, 3, 16, 0x000000u, "Mine", 0, 0, nullptr, nullptr, 0);
  texture_.DrawString(30, 40, 20, 0xFFFF00u, "gy", 0, 0, nullptr, nullptr, 0);
  texture_.DrawString(kWidth - 6, 20, 16, 0xFFFFFFu, "W", 0, 0, nullptr, nullptr, 0);  // piles on the edge
  texture_.EndTextUpdate();
  ASSERT_TRUE(texture_.TextBounds(bounds));
  const Box ink = InkBox(Texels());
  ASSERT_GT(ink.count, 20);
  EXPECT_EQ(bounds.left, ink.left);
  EXPECT_EQ(bounds.top, ink.top);
  // Box edges are inclusive, while right and bottom of the rectangle are one past the ink.
  EXPECT_EQ(bounds.right, ink.right + 1);
  EXPECT_EQ(bounds.bottom, ink.bottom + 1);

  // More text on the kept texels: the bounds take in both.
  ASSERT_EQ(texture_.BeginTextUpdate(false), 0);
  texture_.DrawString(0, 0, 16, 0xFFFFFFu, "A", 0, 0, nullptr, nullptr, 0);
  texture_.EndTextUpdate();
  ASSERT_TRUE(texture_.TextBounds(bounds));
  const Box both = InkBox(Texels());
  // Makes sure the new A really widened the ink; otherwise the old bounds would pass the checks
  // below.
  EXPECT_LT(both.left, ink.left);
  EXPECT_EQ(bounds.left, both.left);
  EXPECT_EQ(bounds.top, both.top);
  EXPECT_EQ(bounds.right, both.right + 1);
  EXPECT_EQ(bounds.bottom, both.bottom + 1);

  // A new image in the texture: its texels are not the text's.
  texture_.Unload();
  EXPECT_FALSE(texture_.TextBounds(bounds));
}

TEST_F(TextureTextTest, CachedGlyphsServeEveryFaceAndOthersAreRendered) {
  CFontCache& cache = GetFontCache();
  const int32_t lookups = cache.m_Lookups, hits = cache.m_Hits;
  // Face 1 at a cached height: the kana comes from the cache, the kanji
  // that is not listed is rendered, and both leave ink.
  Draw(0, 0, 24, 0xFFFFFF, Sjis("あ"), 0, 1);
  const int kana = InkBox(Texels()).count;
  Draw(0, 0, 24, 0xFFFFFF, Sjis("漢"), 0, 1);
  // Draw clears the texture first, so this counts the kanji alone.
  const int kanji = InkBox(Texels()).count;
  EXPECT_EQ(cache.m_Lookups, lookups + 2);
  EXPECT_EQ(cache.m_Hits, hits + 1);
  EXPECT_GT(kana, 10);
  EXPECT_GT(kanji, 10);
  // At a height the cache does not hold nothing hits, and text still draws.
  Draw(0, 0, 20, 0xFFFFFF, "Ag");
  EXPECT_EQ(cache.m_Hits, hits + 1);
  EXPECT_GT(InkBox(Texels()).count, 10);
}

TEST_F(TextureTextTest, ACharacterWithoutAGlyphAdvancesAsASpaceAndTheLineGoesOn) {
  const std::string noGlyph = "\x85\x40";  // an unassigned double-byte code
  // The bare advance of one X, without the constant 2.
  const int32_t x = Measure(20, "X") - 2;
  // Two X advances, half of height 20 for the missing glyph, and the constant 2.
  EXPECT_EQ(Measure(20, "X" + noGlyph + "X"), 2 * x + 10 + 2);
  Draw(0, 0, 20, 0xFFFFFF, "X" + noGlyph + "X");
  const Box both = InkBox(Texels());
  Draw(0, 0, 20, 0xFFFFFF, "X");
  // The second X starts a full advance and 10 pixels after the first, so its ink must end more
  // than 10 columns further right.
  EXPECT_GT(both.right, InkBox(Texels()).right + 10) << "the second X is drawn";
}

}  // namespace
