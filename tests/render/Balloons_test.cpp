// Speech balloons: the layer's life, the typewriter with its line breaks
// and centred styles, frames by style, clearing now and after a time, styles
// that outlive their registration while a balloon uses them, and the
// "Balloon" rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ScreenScaler.h"
#include "render/Balloon.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/render/OverlayTestSupport.h"

namespace {

using overlay_test::OverlayTest;

class Balloons : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    frame.CreateFilledTexture(200, 100, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  void TearDown() override {
    layer.Kill();
    OverlayTest::TearDown();
  }
  // Updates until the balloon has typed everything or the count runs out.
  int TypeAll(CBalloonElement* b, int limit = 400) {
    int frames = 0;
    while (!b->IsTextDone() && frames < limit) layer.Update(), ++frames;
    return frames;
  }
  // Whether the layer's text texture holds any ink in rows [from, to).
  bool InkIn(int from, int to) {
    CTexture& t = *layer.GetTextTexture();
    t.BeginTextUpdate(false);
    const uint32_t* bits = t.GetLockedTexture();
    const int pitch = t.GetLockedPitch() / 4;
    bool ink = false;
    for (int y = from; y < to && bits && !ink; ++y)
      for (int x = 0; x < t.GetWidth() && !ink; ++x) ink = bits[y * pitch + x] != 0;
    t.EndTextUpdate();
    return ink;
  }
  CTexture frame;
  CBalloon layer;
};

TEST_F(Balloons, TheLayerStartsDeadAndTypesOnlyWhileShown) {
  EXPECT_TRUE(layer.IsDead());
  EXPECT_EQ(layer.GetTextTexture()->GetTexture(), nullptr);
  CBalloonElement* b = layer.AddBalloon(0, 0, "none", "abc");
  for (int i = 0; i < 30; ++i) layer.Update();
  EXPECT_EQ(b->m_CharIndex, 0);
  layer.Revive();
  EXPECT_NE(layer.GetTextTexture()->GetTexture(), nullptr);
  EXPECT_EQ(layer.GetTextTexture()->GetWidth(), 1024);
  // One character every third frame.
  EXPECT_EQ(TypeAll(b), 10);
  EXPECT_EQ(b->m_CharIndex, 3);
  // Hide removes every balloon and unloads the text texture.
  layer.Kill();
  EXPECT_TRUE(layer.Elements().Empty());
  EXPECT_EQ(layer.GetTextTexture()->GetTexture(), nullptr);
}

TEST_F(Balloons, ABackslashNBreaksTheLine36PixelsLowerAtTheLineStart) {
  layer.Revive();
  layer.RegisterStyle("plain", &frame, 10, 12, 190, 90, false);
  CBalloonElement* b = layer.AddBalloon(0, 0, "plain", "AB\\nC");
  EXPECT_EQ(b->m_OriginX, 10.0f);
  EXPECT_EQ(b->m_OriginY, 12.0f);
  EXPECT_EQ(b->m_CursorX, 0.0f);
  TypeAll(b);
  EXPECT_EQ(b->m_CursorY, 36.0f);
  EXPECT_EQ(b->m_CharIndex, 5);
  // The cursor stands after the one character of the new line.
  EXPECT_GT(b->m_CursorX, 0.0f);
  EXPECT_LT(b->m_CursorX, 40.0f);
  // Glyphs on both lines of the canvas, in render pixels: the first at
  // 12 virtual, the second 36 lower.
  const CBitmapControler& bc = *g_pBitmapControler;
  EXPECT_TRUE(InkIn(bc.MapY(12), bc.MapY(12 + 32)));
  EXPECT_TRUE(InkIn(bc.MapY(12 + 36), bc.MapY(12 + 36 + 32)));
  EXPECT_FALSE(InkIn(bc.MapY(12 + 36 + 36), 1024));
}

TEST_F(Balloons, TheCursorMovesInVirtualUnitsWhileTheCanvasIsInPixels) {
  ScreenScaler scaler;
  scaler.Rebuild(640, 480, 1024, 768);
  r.renderer->m_pScaler = &scaler;
  layer.Revive();
  CBalloonElement* b = layer.AddBalloon(0, 0, "none", "W");
  TypeAll(b);
  // The glyph is drawn 20 pixels high (32 virtual) and reports its width
  // in pixels; the cursor goes on by that width in virtual units.
  int32_t pixels = 0;
  layer.GetTextTexture()->DrawString(0, 0, scaler.ToRenderY(32), 0, "W", 0, -1, nullptr, &pixels, 0);
  ASSERT_GT(pixels, 0);
  EXPECT_FLOAT_EQ(b->m_CursorX, static_cast<float>(pixels) / 0.625f);
  r.renderer->m_pScaler = nullptr;
}

TEST_F(Balloons, ControlCharactersAreSkippedAndALoneBackslashIsDropped) {
  layer.Revive();
  CBalloonElement* b = layer.AddBalloon(0, 0, "none", "\r\n\tA\\xB");
  TypeAll(b);
  EXPECT_EQ(b->m_CursorY, 0.0f);
  EXPECT_EQ(b->m_CharIndex, 7);
}

TEST_F(Balloons, ACentredStyleStartsEveryLineAtTheSameCentredX) {
  layer.Revive();
  layer.RegisterStyle("centred", &frame, 0, 0, 400, 100, true);
  CBalloonElement* b = layer.AddBalloon(0, 0, "centred", "AB\\nC");
  int32_t width = 0;
  layer.GetTextTexture()->DrawString(0, 0, 32, 0, "AB\\nC", 0, -1, nullptr, &width, 0);
  ASSERT_GT(width, 0);
  const float start = (400 - width) * 0.5f;
  EXPECT_FLOAT_EQ(b->m_CursorX, start);
  // Through the break: the new line starts at the same x.
  for (int i = 0; i < 3 && b->m_CharIndex < 3; ++i)
    while (b->m_CharIndex < 3) layer.Update();
  while (b->m_CharIndex < 4) layer.Update();
  EXPECT_EQ(b->m_CursorY, 36.0f);
  EXPECT_FLOAT_EQ(b->m_CursorX, start);
}

TEST_F(Balloons, FramesComeFromStylesAndAnUnknownStyleDrawsNone) {
  layer.Revive();
  layer.RegisterStyle("plain", &frame, 0, 0, 200, 100, false);
  layer.AddBalloon(100, 50, "plain", "x");
  layer.AddBalloon(300, 50, "missing", "y");
  r.device().ClearCalls();
  layer.Render2D();
  // One frame at its position, white at 0.8, then the canvas over the
  // whole render area, unscaled.
  ASSERT_EQ(Draws().size(), 2u);
  const QuadVertex f = First(Draws()[0]);
  EXPECT_EQ(f.x, static_cast<float>(g_pBitmapControler->MapX(100)));
  EXPECT_EQ(f.diffuse, 0xCCFFFFFFu);
  QuadVertex canvas[4];
  std::memcpy(canvas, Draws()[1].vertices.data(), sizeof canvas);
  EXPECT_EQ(canvas[0].x, 0.0f);
  EXPECT_EQ(canvas[3].x, 640.0f);
  EXPECT_EQ(canvas[3].y, 480.0f);
  // The unknown style still types at its position.
  CBalloonElement* y = layer.Elements().At(1);
  TypeAll(y);
  EXPECT_GT(y->m_CursorX, 0.0f);
}

TEST_F(Balloons, ClearNowOrAfterATime) {
  layer.Revive();
  layer.AddBalloon(0, 0, "none", "abc");
  TypeAll(layer.Elements().At(0));
  EXPECT_TRUE(InkIn(0, 1024));
  layer.ClearAfter(0);
  EXPECT_TRUE(layer.Elements().Empty());
  EXPECT_FALSE(InkIn(0, 1024));

  layer.AddBalloon(0, 0, "none", "abc");
  layer.ClearAfter(120);
  for (int i = 0; i < 119; ++i) layer.Update();
  EXPECT_EQ(layer.Elements().Size(), 1u);
  layer.Update();
  EXPECT_TRUE(layer.Elements().Empty());
  EXPECT_EQ(layer.ClearTimer(), 0);
}

TEST_F(Balloons, AStyleOutlivesUnregisterWhileABalloonUsesIt) {
  layer.Revive();
  layer.RegisterStyle("plain", &frame, 5, 6, 200, 100, false);
  CBalloonElement* b = layer.AddBalloon(0, 0, "plain", "x");
  std::weak_ptr<BalloonStyle> style = b->m_pStyle;
  layer.UnregisterStyles();
  EXPECT_EQ(layer.StyleCount(), 0u);
  ASSERT_FALSE(style.expired());
  r.device().ClearCalls();
  layer.Render2D();
  EXPECT_EQ(Draws().size(), 2u);  // the frame is still drawn from the kept style
  layer.ClearAfter(0);
  EXPECT_TRUE(style.expired());
  // A name registered again gets the new style.
  layer.RegisterStyle("plain", &frame, 1, 1, 2, 2, false);
  layer.RegisterStyle("plain", &frame, 7, 7, 9, 9, true);
  EXPECT_EQ(layer.FindStyle("plain")->left, 7);
  EXPECT_EQ(layer.StyleCount(), 1u);
}

// ---------------------------------------------------------------------------
// The "Balloon" rows

class BalloonRows : public assembleror_test::InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    dir.Write("resource/kelvo/readme.txt", "a resource folder without kind folders\n");
    controller = std::make_unique<CResourceController>();
    auto* t = new CTexture();
    t->SetSize(40, 20);
    ASSERT_TRUE(controller->AddResource(0, RESOURCE_LEVEL, "balloon_frame", t));
    saved = g_pBalloon;
    g_pBalloon = &layer;
  }
  void TearDown() override {
    g_pBalloon = saved;
    layer.Kill();
    controller->UnloadLevelResources();
    controller.reset();
    InterpreterTest::TearDown();
  }
  std::unique_ptr<CResourceController> controller;
  CBalloon layer;
  CBalloon* saved = nullptr;
};

TEST_F(BalloonRows, RegisterAddClearShowHide) {
  Run("Balloon.Register,talk,balloon_frame,8,10,120,60,1");
  Run("Balloon.Register,ghost,no_such_texture,0,0,1,1,0");
  ASSERT_NE(layer.FindStyle("talk"), nullptr);
  EXPECT_EQ(layer.FindStyle("talk")->centred, 1);
  EXPECT_EQ(layer.FindStyle("talk")->right, 120);
  EXPECT_EQ(layer.FindStyle("ghost"), nullptr);
  Run("Balloon.Show");
  EXPECT_FALSE(layer.IsDead());
  Run("Balloon.Add,100,200,talk,hello");
  ASSERT_EQ(layer.Elements().Size(), 1u);
  EXPECT_EQ(layer.Elements().At(0)->m_Position.x, 100.0f);
  EXPECT_EQ(layer.Elements().At(0)->m_Position.y, 200.0f);
  Run("Balloon.Clear,2");
  EXPECT_EQ(layer.ClearTimer(), 120);
  Run("Balloon.Clear,0");
  EXPECT_TRUE(layer.Elements().Empty());
  Run("Balloon.Add,0,0,talk,again");
  Run("Balloon.Hide");
  EXPECT_TRUE(layer.IsDead());
  EXPECT_TRUE(layer.Elements().Empty());
  Run("Balloon.Unregister");
  EXPECT_EQ(layer.StyleCount(), 0u);
  EXPECT_FALSE(Logged("Invalid Command"));
}

}  // namespace
