// An open command menu read back from a finished headless frame: its
// captions are drawn where its rectangle says, a closed menu draws nothing.
#include <gtest/gtest.h>

#include "render/BitmapControler.h"
#include "tests/support/GlRenderer.h"
#include "ui/Selector.h"
#include "ui/UISelector.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The darkest pixel (sum of the channels) of a rectangle.
int Darkest(const kelvo_test::GlRenderer& gl, int x0, int y0, int x1, int y1) {
  const std::vector<uint32_t> pixels = gl.Pixels(x0, y0, x1, y1);
  if (pixels.empty()) ADD_FAILURE() << "the back buffer could not be read";
  int darkest = 3 * 255;
  for (const uint32_t p : pixels) {
    const int sum = static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
    if (sum < darkest) darkest = sum;
  }
  return darkest;
}

TEST(SelectorDrawGl, AnOpenMenuShowsItsCaptionsInItsRectangle) {
  kelvo_test::GlRenderer gl;
  ASSERT_TRUE(gl.Start("selector test", kWidth, kHeight));
  CSelector menu;
  menu.AddCommandItem("MENU ITEM ONE", "");
  menu.AddCommandItem("MENU ITEM TWO", "");
  menu.m_DrawFrame = 0;
  menu.m_Rect.m_X = 100;
  menu.m_Rect.m_Y = 100;

  auto frame = [&](bool open) {
    if (open) menu.Open();
    else menu.Close();
    gl.renderer->SetBackColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.renderer->BeginScene();
    menu.Draw2D();
    gl.renderer->End3DScene();
    gl.renderer->EndScene();
    EXPECT_TRUE(gl.renderer->Present());
  };

  frame(false);
  EXPECT_GT(Darkest(gl, 100, 100, 400, 200), 3 * 250) << "a closed menu draws nothing";

  frame(true);
  // The captions in black from (108, 136), one row of 19 pixels each.
  EXPECT_LT(Darkest(gl, 108, 136, 300, 155), 3 * 128) << "first caption";
  EXPECT_LT(Darkest(gl, 108, 155, 300, 174), 3 * 128) << "second caption";
  EXPECT_GT(Darkest(gl, 108, 180, 400, 300), 3 * 250) << "nothing below the last caption";
  EXPECT_GT(Darkest(gl, 0, 0, 100, 100), 3 * 250) << "nothing above and left of the menu";
  menu.Close();
}

TEST(SelectorDrawGl, TheMenuPanelTintsTheRowAtItsCursor) {
  kelvo_test::GlRenderer gl;
  ASSERT_TRUE(gl.Start("menu panel test", kWidth, kHeight));
  CUISelector panel;
  for (int i = 0; i < 3; ++i) panel.AddItem("n", "", i, 0, 0);
  panel.Open();  // centred on the 1024 x 768 virtual screen: at (320, 256), unmapped here
  auto frame = [&] {
    gl.renderer->SetBackColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.renderer->BeginScene();
    panel.Draw2D();
    gl.renderer->End3DScene();
    gl.renderer->EndScene();
    EXPECT_TRUE(gl.renderer->Present());
  };
  // Row i spans y 256 + 39 + 24 i .. + 18 from x 336, tinted blue by the
  // multiplying fill.
  panel.m_Cursor = 1;
  frame();
  const uint32_t row1 = gl.Pixel(400, 256 + 39 + 24 + 9);
  EXPECT_LT(row1 >> 16 & 0xFF, 0xF0u) << std::hex << row1;
  EXPECT_GT(row1 & 0xFF, row1 >> 16 & 0xFF) << "blue stays, red is taken down";
  EXPECT_EQ(gl.Pixel(400, 256 + 39 + 9), 0xFFFFFFu) << "the other rows are not tinted";
  EXPECT_EQ(gl.Pixel(400, 256 + 39 + 48 + 9), 0xFFFFFFu);

  panel.m_Cursor = -1;
  frame();
  EXPECT_EQ(gl.Pixel(400, 256 + 39 + 24 + 9), 0xFFFFFFu) << "no row at cursor -1";
  panel.Close();
}

}  // namespace
