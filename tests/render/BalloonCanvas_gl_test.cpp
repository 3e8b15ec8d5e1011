// The balloon canvas is drawn over its ink and the two texels around it
// only: over a scene of many colours the picture is the one the whole
// canvas gives, with text typed in several updates that keep the texels,
// along the render area's borders too.
#include <gtest/gtest.h>

#include <vector>

#include "render/Balloon.h"
#include "render/BitmapControler.h"
#include "resources/Texture.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kCanvasWidth = 640, kCanvasHeight = 480;

TEST(BalloonCanvasGl, TheCanvasDrawnOverItsInkGivesTheWholeCanvassPicture) {
  kelvo_test::GlRenderer gl;
  ASSERT_TRUE(gl.Start("balloon canvas", kCanvasWidth, kCanvasHeight));
  CBitmapControler* bc = gl.renderer.get();
  CBalloon balloon;
  balloon.LoadTextTexture();
  CTexture* canvas = balloon.GetTextTexture();
  ASSERT_NE(canvas->GetTexture(), nullptr);
  const struct {
    int x, y, size;
    uint32_t colour;
    const char* text;
  } lines[] = {{200, 100, 32, 0x000000u, "Hello!"},
               {0, 0, 24, 0xFFFF00u, "Ag"},
               {kCanvasWidth - 14, kCanvasHeight - 30, 32, 0xFFFFFFu, "W"}};
  // A scene of stripes, the canvas over it: drawn by the balloon layer, or
  // whole, as it was drawn before.
  auto frame = [&](bool whole) {
    bc->Update();
    bc->BeginScene();
    for (int i = 0; i < 16; ++i)
      gl.DrawSceneRect(i * 40, 0, i * 40 + 40, kCanvasHeight, (i % 4) / 3.0f, (i % 3) / 2.0f, (i % 5) / 4.0f);
    bc->End3DScene(1);
    if (whole) {
      const gfx::Rect area{0, 0, kCanvasWidth, kCanvasHeight};
      canvas->Draw2DWithOptions(0, 0, 0, area.right, area.bottom, &area, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 1, 0, 1,
                                0);
    } else {
      balloon.Draw2D();
    }
    bc->EndScene();
    bc->Present();
    return gl.Pixels(0, 0, kCanvasWidth, kCanvasHeight);
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.text);
    ASSERT_EQ(canvas->BeginTextUpdate(false), 0);
    canvas->DrawString(line.x, line.y, line.size, line.colour, line.text, 0, 0, nullptr, nullptr, 0);
    canvas->EndTextUpdate();
    gfx::Rect ink;
    ASSERT_TRUE(canvas->TextBounds(ink)) << "the ink is not known";
    EXPECT_GT(ink.right, ink.left);
    const std::vector<uint32_t> scissored = frame(false), whole = frame(true);
    ASSERT_EQ(scissored.size(), whole.size());
    int differ = 0, first = -1;
    for (size_t i = 0; i < whole.size(); ++i)
      if (scissored[i] != whole[i] && differ++ == 0) first = static_cast<int>(i);
    EXPECT_EQ(differ, 0) << "first at " << first % kCanvasWidth << "," << first / kCanvasWidth;
  }
  // The text shows: the canvas is not drawn empty.
  const std::vector<uint32_t> text = frame(false);
  balloon.ClearAfter(0);
  const std::vector<uint32_t> none = frame(false);
  int inked = 0;
  for (size_t i = 0; i < text.size(); ++i) inked += text[i] != none[i];
  EXPECT_GT(inked, 100);
}

}  // namespace
