// Captions and cut-ins: where the caption's lines land in its texture, how
// long it shows, where it is drawn, the "Caption" rows, and the cut-in's
// slide, fade and growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/Caption.h"
#include "render/Cutin.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/render/OverlayTestSupport.h"

namespace {

using overlay_test::OverlayTest;

// The rows and columns of a text texture that hold ink.
struct InkBounds {
  int top = -1, bottom = -1, left = -1;
  // The leftmost inked column within rows [from, to).
  int LeftIn(CTexture& t, int from, int to) const {
    int best = -1;
    t.BeginTextUpdate(false);
    const uint32_t* bits = t.GetLockedTexture();
    const int pitch = t.GetLockedPitch() / 4;
    for (int y = from; y < to && bits; ++y)
      for (int x = 0; x < t.GetWidth(); ++x)
        if (bits[y * pitch + x] != 0 && (best < 0 || x < best)) best = x;
    t.EndTextUpdate();
    return best;
  }
};

InkBounds Ink(CTexture& t) {
  InkBounds b;
  t.BeginTextUpdate(false);
  const uint32_t* bits = t.GetLockedTexture();
  const int pitch = t.GetLockedPitch() / 4;
  for (int y = 0; y < t.GetHeight() && bits; ++y)
    for (int x = 0; x < t.GetWidth(); ++x)
      if (bits[y * pitch + x] != 0) {
        if (b.top < 0) b.top = y;
        b.bottom = y;
        if (b.left < 0 || x < b.left) b.left = x;
      }
  t.EndTextUpdate();
  return b;
}

class Captions : public OverlayTest {
 protected:
  CCaption caption;
};

TEST_F(Captions, StartsDeadAndShowsForItsFramesOr240) {
  EXPECT_TRUE(caption.IsDead());
  caption.Render2D();
  EXPECT_TRUE(Draws().empty());
  const struct {
    int32_t frames, shown;
  } cases[] = {{0, 240}, {5, 5}};
  for (const auto& c : cases) {
    caption.Setup("text", c.frames);
    EXPECT_EQ(caption.m_State, OBJECT_ENDING);
    int shown = 0;
    while (!caption.IsDead() && shown < 1000) caption.Update(), ++shown;
    EXPECT_EQ(shown, c.shown) << c.frames;
  }
}

TEST_F(Captions, ASecondSetupReplacesTheTextAndRestartsTheCount) {
  caption.Setup("first", 10);
  for (int i = 0; i < 6; ++i) caption.Update();
  caption.Setup("W", 10);
  EXPECT_EQ(caption.m_FadeCount, 10);
  const InkBounds b = Ink(*caption.GetTexture());
  // Only the one short line is left in the texture.
  EXPECT_GT(b.left, 400);
  caption.Kill();
  EXPECT_TRUE(caption.IsDead());
}

TEST_F(Captions, LinesAreCentredByTheWidestAndStackedFromTheMiddle) {
  CTexture& t = *caption.GetTexture();
  caption.Setup("Wide caption line", 0);
  ASSERT_NE(t.GetTexture(), nullptr);
  EXPECT_EQ(t.GetWidth(), 1024);
  EXPECT_EQ(t.GetHeight(), 64);
  InkBounds one = Ink(t);
  ASSERT_GE(one.top, 0) << "no glyphs were drawn";
  // One line from y 20 to 44.
  EXPECT_GE(one.top, 20);
  EXPECT_LT(one.bottom, 44);
  const int wideLeft = one.left;
  EXPECT_GT(wideLeft, 200);
  EXPECT_LT(wideLeft, 512);

  caption.Setup("Wide caption line\\nW", 0);
  const InkBounds two = Ink(t);
  // Two lines from y 8: the first in 8..32, the second in 32..56.
  EXPECT_GE(two.top, 8);
  EXPECT_LT(two.top, 20);
  EXPECT_GE(two.bottom, 32);
  EXPECT_LT(two.bottom, 56);
  // Both start at the same x, the one the wide line alone had.
  EXPECT_EQ(two.LeftIn(t, 8, 32), wideLeft);
  EXPECT_EQ(two.LeftIn(t, 32, 56), wideLeft);
}

TEST_F(Captions, DrawnCentredNearTheBottomOfTheVirtualScreen) {
  caption.Setup("x", 0);
  r.device().ClearCalls();
  caption.Render2D();
  ASSERT_FALSE(Draws().empty());
  const QuadVertex q = First(Draws().back());
  EXPECT_EQ(q.x, static_cast<float>(g_pBitmapControler->MapX(0)));
  EXPECT_EQ(q.y, static_cast<float>(g_pBitmapControler->MapY(768 - 80)));
  EXPECT_EQ(q.diffuse, 0xFFFFFFFFu);
}

TEST_F(Captions, TheTextureIsReachedByTheDeviceWalksAndHasOneOwner) {
  kelvo_test::TempGameFolder folder;
  folder.Write("resource/kelvo/readme.txt", "a resource folder without kind folders\n");
  auto manager = std::make_unique<CResourceController>();
  CResourceController* previous = g_pResourceController;
  g_pResourceController = manager.get();
  {
    CCaption a, b;
    const auto& list = manager->GetRuntimeResources(1);
    // Two run-time textures with the same name are both there.
    EXPECT_EQ(std::count(list.begin(), list.end(), a.GetTexture()), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), b.GetTexture()), 1);
    a.Setup("lost and reset", 0);
    gfx::Texture* shown = a.GetTexture()->GetTexture();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(b.GetTexture()->GetTexture(), nullptr);
    // A caption's picture lies in the managed pool, which a reset leaves
    // alone: the walks keep it as it is (made again it would be empty). One
    // without a picture yet is made by the reset walk.
    manager->OnLostDevice();
    EXPECT_EQ(a.GetTexture()->GetTexture(), shown);
    manager->OnResetDevice();
    EXPECT_EQ(a.GetTexture()->GetTexture(), shown);
    EXPECT_NE(b.GetTexture()->GetTexture(), nullptr);
  }
  // The captions took their textures out of the list when they went.
  EXPECT_TRUE(manager->GetRuntimeResources(1).empty());
  g_pResourceController = previous;
}

// ---------------------------------------------------------------------------
// Cut-ins

class Cutins : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    picture.CreateFilledTexture(64, 32, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  CTexture picture;
};

TEST_F(Cutins, SlidesInForFifteenFramesThenFadesAndGrowsAndDiesNinetyLater) {
  CCutin c;
  c.Start(100.0f, &picture);
  EXPECT_EQ(c.m_Position.x, -64.0f);
  EXPECT_EQ(c.m_Position.y, 100.0f);
  int frames = 0;
  while (c.m_State == OBJECT_ALIVE && frames < 100) c.Update(), ++frames;
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(c.m_Position.x, 0.0f);
  EXPECT_EQ(c.m_FadeLength, 90);
  // Full until the last quarter of the 90 frames, then 4 x what is left.
  const struct {
    int32_t left;
    float alpha;
  } cases[] = {{90, 1.0f}, {23, 1.0f}, {22, 88.0f / 90.0f}, {9, 0.4f}, {1, 4.0f / 90.0f}};
  for (const auto& k : cases) {
    c.m_FadeCount = k.left;
    EXPECT_FLOAT_EQ(c.Alpha(), k.alpha) << k.left;
  }
  c.m_FadeCount = 9;
  r.device().ClearCalls();
  c.Render2D();
  ASSERT_EQ(Draws().size(), 1u);
  QuadVertex q[4];
  std::memcpy(q, Draws()[0].vertices.data(), sizeof q);
  // Scale 2 - 0.4: 64 x 32 grows to 102 x 51.
  EXPECT_EQ(q[3].x - q[0].x, static_cast<float>(g_pBitmapControler->MapX(102)));
  EXPECT_EQ(q[0].diffuse >> 24, 102u);
  c.m_FadeCount = 90;
  frames = 0;
  while (!c.IsDead() && frames < 200) c.Update(), ++frames;
  EXPECT_EQ(frames, 90);
}

TEST_F(Cutins, WithoutAPictureNothingMovesOrDraws) {
  CCutin c;
  c.Start(50.0f, nullptr);
  for (int i = 0; i < 200; ++i) c.Update();
  EXPECT_EQ(c.m_State, OBJECT_ALIVE);
  EXPECT_EQ(c.m_Position.x, 0.0f);
  c.Render2D();
  EXPECT_TRUE(Draws().empty());
}

// ---------------------------------------------------------------------------
// The "Caption" rows

class CaptionRows : public assembleror_test::InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    saved = g_pCaption;
    g_pCaption = &caption;
  }
  void TearDown() override {
    g_pCaption = saved;
    InterpreterTest::TearDown();
  }
  CCaption caption;
  CCaption* saved = nullptr;
};

TEST_F(CaptionRows, SetupAndAddShowTheTextSilentlyWithoutTheSound) {
  Run("Caption.Setup,hello,30,no_such_sound");
  EXPECT_EQ(caption.m_State, OBJECT_ENDING);
  EXPECT_EQ(caption.m_FadeLength, 30);
  Run("Caption.Add,again,0,");
  EXPECT_EQ(caption.m_FadeLength, 240);
  EXPECT_FALSE(Logged("Invalid Command"));
}

}  // namespace
