// A text panel and its eight shadow copies are drawn over the pixels its
// text's ink reaches only: over a scene of many colours the picture is the
// whole panel's, scaled from the virtual screen and at one texel a pixel,
// with text along the panel's borders and the panel partly off the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScreenScaler.h"
#include "render/BitmapControler.h"
#include "render/SimpleTextTextures2D.h"
#include "resources/Texture.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kPanelScreenWidth = 640, kPanelScreenHeight = 480;

TEST(TextPanelInkGl, APanelDrawnOverItsInkGivesTheWholePanelsPicture) {
  kelvo_test::GlRenderer gl;
  ASSERT_TRUE(gl.Start("text panel ink", kPanelScreenWidth, kPanelScreenHeight));
  CBitmapControler* bc = gl.renderer.get();
  ScreenScaler scaler;
  CSimpleTextTexture2D panel;
  panel.CreateTexture(512, 64);
  CTexture& texture = *panel.m_pTexture;
  ASSERT_NE(texture.GetTexture(), nullptr);
  // A scene of stripes, the panel over it: as the panel draws itself, or
  // whole, as it was drawn before.
  auto frame = [&](bool whole) {
    bc->Update();
    bc->BeginScene();
    for (int i = 0; i < 16; ++i)
      gl.DrawSceneRect(i * 40, 0, i * 40 + 40, kPanelScreenHeight, (i % 4) / 3.0f, (i % 3) / 2.0f, (i % 5) / 4.0f);
    bc->End3DScene(1);
    if (whole) {
      texture.Draw2D(0, static_cast<int32_t>(panel.m_Position.x), static_cast<int32_t>(panel.m_Position.y),
                     texture.GetWidth(), texture.GetHeight(), nullptr, 1.0f, 1.0f, 1.0f, 1.0f, &panel.m_Options, 1.0f,
                     0);
    } else {
      panel.Draw2D();
    }
    bc->EndScene();
    bc->Present();
    return gl.Pixels(0, 0, kPanelScreenWidth, kPanelScreenHeight);
  };
  const struct {
    const char* name;
    bool scaled;
    float x, y;
    int textX, textY;
    const char* text;
  } cases[] = {
      {"scaled, in the middle", true, 64, 560, 40, 20, "Welcome"},
      {"scaled, text at the panel's corners", true, 300, 100, 0, 0, "Ag"},
      {"scaled, text at the right border", true, 300, 300, 490, 40, "W"},
      {"one texel a pixel", false, 100, 200, 30, 10, "Sample game"},
      {"partly off the screen", false, -20, -10, 0, 0, "Left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.scaled) scaler.Rebuild(kPanelScreenWidth, kPanelScreenHeight, 1024, 768);
    bc->m_pScaler = c.scaled ? &scaler : nullptr;
    panel.MoveTo(c.x, c.y, 0.0f, 0);
    ASSERT_EQ(texture.BeginTextUpdate(true), 0);
    texture.DrawString(c.textX, c.textY, 24, 0xFFFFFFu, c.text, 0, 0, nullptr, nullptr, 0);
    texture.EndTextUpdate();
    gfx::Rect ink;
    ASSERT_TRUE(texture.TextBounds(ink));
    EXPECT_LT((ink.right - ink.left) * (ink.bottom - ink.top), 512 * 64 / 2) << "the ink fills the panel";
    const std::vector<uint32_t> scissored = frame(false), whole = frame(true);
    ASSERT_EQ(scissored.size(), whole.size());
    int differ = 0, first = -1;
    for (size_t i = 0; i < whole.size(); ++i)
      if (scissored[i] != whole[i] && differ++ == 0) first = static_cast<int>(i);
    EXPECT_EQ(differ, 0) << "first at " << first % kPanelScreenWidth << "," << first / kPanelScreenWidth;
  }
  bc->m_pScaler = nullptr;
}

}  // namespace
