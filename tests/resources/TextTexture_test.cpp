/*
 * Checks how CTextTexture hands out rectangles for texts that share one texture: a line for each
 * new text, the same rectangle for a known one, a restart at the top when the lines run out, and
 * what remains when a lock or the texture itself fails. The tests run on the recording renderer
 * that TextureFixture installs and read the ink back texel by texel. Expected widths come from
 * measuring the same text on a separate CTexture, and the font cache's lookup counter tells
 * whether a text was drawn again.
 */
#include "resources/TextTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/FontCache.h"
#include "resources/Texture.h"
#include "tests/resources/TextureTestSupport.h"

namespace {

using kelvo_test::Texel32;
using kelvo_test::TextureFixture;

std::vector<int> Values(const CPosition2D& p) { return {p.m_X, p.m_Y, p.m_Width, p.m_Height}; }

class TextAtlasTest : public ::testing::Test, public TextureFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ok());
    // Called up front so that filling the cache cannot disturb the lookup counts compared later.
    GetFontCache();
  }
  // A limit of -1 makes DrawString measure only, so a scratch texture without surface or lock is
  // enough. The 16 must match the atlas's font height.
  int32_t Measure(const char* text) {
    CTexture scratch;
    int32_t width = 0;
    scratch.DrawString(0, 0, 16, 0xFFFFFF, text, 0, -1, nullptr, &width, 0);
    return width;
  }
  // Inked texels of rows [top, bottom) at columns >= left.
  static int InkIn(CTexture* t, int top, int bottom, int left = 0) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < t->GetWidth(); ++x) n += Texel32(t->GetTexture(), x, y) != 0;
    return n;
  }
};

TEST_F(TextAtlasTest, EachTextIsDrawnOnceOnALineOfItsOwn) {
  CTextTexture atlas(512, 512);
  CTexture* texture = atlas.GetTexture();
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(texture->GetSurface(), nullptr);
  EXPECT_EQ(atlas.GetFontHeight(), 16);
  EXPECT_EQ(Values(atlas.GetWritePosition()), (std::vector<int>{0, 0, 512, 16}));

  CTexture* out = nullptr;
  CPosition2D first, second, again;
  atlas.GetTextRect("Hello", &out, &first);
  EXPECT_EQ(out, texture);
  EXPECT_EQ(Values(first), (std::vector<int>{0, 0, Measure("Hello"), 16}));
  atlas.GetTextRect("World", nullptr, &second);
  // The next text goes one font height down, to y 16, although most of the first line is still
  // free.
  EXPECT_EQ(Values(second), (std::vector<int>{0, 16, Measure("World"), 16}));
  EXPECT_GT(InkIn(texture, 0, 16), 20);
  EXPECT_GT(InkIn(texture, 16, 32), 20);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint32_t v = Texel32(texture->GetTexture(), x, y);
      if (v) {
        ASSERT_EQ(v & 0xFFFFFFu, 0xFFFFFFu) << "white ink";
      }
    }

  const int32_t lookups = GetFontCache().m_Lookups;
  atlas.GetTextRect("Hello", nullptr, &again);
  EXPECT_EQ(Values(again), Values(first));
  EXPECT_EQ(GetFontCache().m_Lookups, lookups) << "a known text is not drawn again";

  // Setting the height it already has still drops the known texts, so "World" moves from y 16 to
  // the top.
  atlas.SetFontHeight(16);
  atlas.GetTextRect("World", nullptr, &again);
  EXPECT_EQ(again.m_Y, 0) << "forgotten after the font height is set";
  EXPECT_GT(GetFontCache().m_Lookups, lookups);
}

TEST_F(TextAtlasTest, AFullAtlasStartsAgainAtTheTopOverClearedLines) {
  CTextTexture atlas(512, 512);
  CTexture* texture = atlas.GetTexture();
  CPosition2D rect;
  atlas.GetTextRect("WWWWWWWWWWWWWWWW", nullptr, &rect);
  const int32_t wide = rect.m_Width;
  for (int i = 1; i < 31; ++i) {
    atlas.GetTextRect(("line " + std::to_string(i)).c_str(), nullptr, &rect);
    EXPECT_EQ(rect.m_Y, 16 * i);
  }
  EXPECT_EQ(rect.m_Y, 480) << "the last 16 rows stay unused";
  atlas.GetTextRect("i", nullptr, &rect);
  EXPECT_EQ(rect.m_Y, 0);
  // The next check depends on this: had the new text been as wide as the old one, there would be
  // no columns left where old ink could show.
  EXPECT_LT(rect.m_Width, wide);
  EXPECT_EQ(InkIn(texture, 0, 16, rect.m_Width + 2), 0) << "the old text on the line is gone";
  EXPECT_GT(InkIn(texture, 0, 16), 0);
  EXPECT_GT(InkIn(texture, 16, 32), 0) << "the next line keeps its pixels until it is reused";
  atlas.GetTextRect("line 1", nullptr, &rect);
  EXPECT_EQ(rect.m_Y, 16) << "the texts before the restart were forgotten";
}

TEST_F(TextAtlasTest, AFailedLockDrawsNothingAndIsTriedAgain) {
  CTextTexture atlas(256, 64);
  CTexture* texture = atlas.GetTexture();
  gfx::LockedRect held;
  // Holding the surface lock here makes the atlas's own LockRect fail.
  ASSERT_TRUE(gfx::Succeeded(texture->GetSurface()->LockRect(held, nullptr, 0)));
  CPosition2D rect;
  atlas.GetTextRect("Hello", nullptr, &rect);
  EXPECT_EQ(Values(rect), (std::vector<int>{0, 0, Measure("Hello"), 16}));
  EXPECT_TRUE(Logged("Failed: CTexture::BeginTextUpdate::LockRect")) << Log();
  EXPECT_FALSE(texture->IsLocked());
  texture->GetSurface()->UnlockRect();
  EXPECT_EQ(InkIn(texture, 0, 64), 0);

  // The failed attempt neither counted the text as drawn nor used up its line: the text gets y 0
  // again, this time with ink, and only then does the next one move to 16.
  atlas.GetTextRect("Hello", nullptr, &rect);
  EXPECT_EQ(rect.m_Y, 0);
  EXPECT_GT(InkIn(texture, 0, 16), 0);
  atlas.GetTextRect("Next", nullptr, &rect);
  EXPECT_EQ(rect.m_Y, 16);
}

TEST_F(TextAtlasTest, WithoutATextureTextsStillGetRectangles) {
  // Has to come before the atlas is built, since its constructor makes the texture.
  device().FailCalls("CreateTexture", gfx::kOutOfVideoMemory);
  CTextTexture atlas(512, 512);
  EXPECT_EQ(atlas.GetTexture()->GetSurface(), nullptr);
  CPosition2D a, b;
  atlas.GetTextRect("a", nullptr, &a);
  // A null text takes a line of its own like any other.
  atlas.GetTextRect(nullptr, nullptr, &b);
  EXPECT_EQ(a.m_Y, 0);
  EXPECT_EQ(b.m_Y, 16);
  EXPECT_EQ(b.m_Height, 16);
}

}  // namespace
