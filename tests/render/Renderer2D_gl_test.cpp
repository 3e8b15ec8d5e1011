// The renderer's 2D drawing on the OpenGL device, headless: a sprite and a
// text composed in the double buffer, read back from a finished frame.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/ScreenScaler.h"
#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/TextureResources.h"

namespace {

using kelvo_test::ColorNear;

// The bitmap fonts exist for widths of 640, 800 and 1024 pixels.
constexpr int kWidth = 640, kHeight = 480;

class Renderer2DGl : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::make_unique<CStdUtils>();
    log->SetEnabled(true);
    context.m_RenderWidth = kWidth, context.m_RenderHeight = kHeight;
    context.m_RenderViewport = gfx::Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    g_pRenderContext = &context;
    resources = std::make_unique<kelvo_test::TextureResources>();
    // A font whose every cell is solid white, and a red picture.
    resources->AddTexture("asciifont10", 256, 30, 0xFFFFFFFFu);
    resources->AddTexture("picture", 16, 16, 0xFFFF0000u);
    ASSERT_TRUE(window.Create("renderer 2D test", 0, 0, kWidth, kHeight, false, true));
    bc = std::make_unique<CBitmapControler>();
    ASSERT_TRUE(bc->Initialize(&window, kWidth, kHeight, false, false));
    d = bc->GetDevice();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(bc->DoubleBufferTexture(), nullptr);
  }
  void TearDown() override {
    bc.reset();
    resources.reset();
    g_pRenderContext = nullptr;
  }
  uint32_t At(int x, int y) { return kelvo_test::SurfacePixel(d, x, y) & 0x00FFFFFF; }

  std::unique_ptr<CStdUtils> log;
  CRenderContext context;
  std::unique_ptr<kelvo_test::TextureResources> resources;
  platform::window::Window window;
  std::unique_ptr<CBitmapControler> bc;
  gfx::Device* d = nullptr;
};

TEST_F(Renderer2DGl, ASpriteAndAComposedTextLandWhereAsked) {
  // A virtual screen twice the render size: every value is halved.
  ScreenScaler scaler;
  scaler.Rebuild(kWidth, kHeight, 2 * kWidth, 2 * kHeight);
  bc->m_pScaler = &scaler;
  bc->SetBackColor(0.0f, 0.0f, 1.0f, 0.0f);
  bc->BeginScene();
  // The sprite: (20, 20) virtual, 16 x 16 texels at 32 x 32 virtual units.
  bc->ApplyRenderState(RenderStateBlock());
  bc->SetZMode(0);
  bc->DrawTexture(resources->DeviceTexture("picture"), 20, 20, nullptr, 1.0f, 1.0f, 1.0f, 1.0f, 32, 32, 16, 16, 0,
                  0, 0, 0);
  // The text: three cells of 6 x 10 pixels at (120, 100) virtual.
  TextRequest text;
  text.x = 120, text.y = 100;
  text.text = "abc";
  EXPECT_EQ(bc->DrawAsciiText(&text), 18);
  bc->End3DScene();
  bc->EndScene();
  EXPECT_TRUE(bc->Present());

  // The sprite covers (10, 10) - (26, 26) in pixels.
  EXPECT_TRUE(ColorNear(At(18, 18), 0xFF0000u, 8)) << std::hex << At(18, 18);
  EXPECT_TRUE(ColorNear(At(11, 11), 0xFF0000u, 8)) << std::hex << At(11, 11);
  EXPECT_TRUE(ColorNear(At(8, 18), 0x0000FFu, 8)) << std::hex << At(8, 18);
  EXPECT_TRUE(ColorNear(At(28, 18), 0x0000FFu, 8)) << std::hex << At(28, 18);
  // The text block covers (60, 50) - (78, 60), white, outlined in black.
  EXPECT_TRUE(ColorNear(At(69, 55), 0xFFFFFFu, 8)) << std::hex << At(69, 55);
  EXPECT_TRUE(ColorNear(At(61, 51), 0xFFFFFFu, 8)) << std::hex << At(61, 51);
  EXPECT_TRUE(ColorNear(At(59, 55), 0x000000u, 8)) << std::hex << At(59, 55);
  EXPECT_TRUE(ColorNear(At(69, 60), 0x000000u, 8)) << std::hex << At(69, 60);
  EXPECT_TRUE(ColorNear(At(69, 70), 0x0000FFu, 8)) << std::hex << At(69, 70);
  EXPECT_TRUE(ColorNear(At(90, 55), 0x0000FFu, 8)) << std::hex << At(90, 55);
}

TEST_F(Renderer2DGl, TheDoubleBufferTextureGoesBackWhileTheLookupIsThere) {
  const std::string name = "procedure\\doublebuffer";
  ASSERT_NE(resources->DeviceTexture(name), nullptr);
  bc->ReleaseDoubleBufferTexture();
  EXPECT_EQ(bc->DoubleBufferTexture(), nullptr);
  EXPECT_EQ(resources->DeviceTexture(name), nullptr);
  bc->ReleaseDoubleBufferTexture();  // once only
  // As at shut-down: the lookup goes before the renderer, which has nothing
  // left that only the lookup could delete.
  resources.reset();
  bc.reset();
}

}  // namespace
