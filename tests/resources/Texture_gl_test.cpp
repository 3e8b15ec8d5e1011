// Textures on the OpenGL device, headless: a picture found in the game
// folder by the resource manager, and text drawn into a texture, each drawn
// on the screen and read back from the back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "tests/platform/ImageTestFiles.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::ColorNear;

constexpr int kSize = 64;

// Opens a 64 by 64 window with a renderer on it and publishes the render context and the renderer
// as globals for the length of a test. The renderer is declared after the window and so would be
// destroyed before it, even if SetUp stopped halfway.
class TextureGl : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::make_unique<CStdUtils>();
    // Both globals are set before Initialize runs, so the context and the renderer can be reached
    // through them from then on.
    g_pRenderContext = &context_;
    ASSERT_TRUE(window_.Create("textures", 0, 0, kSize, kSize, false, true));
    renderer_ = std::make_unique<CBitmapControler>();
    g_pBitmapControler = renderer_.get();
    ASSERT_TRUE(renderer_->Initialize(&window_, kSize, kSize, false, false));
    device_ = renderer_->GetDevice();
    ASSERT_NE(device_, nullptr);
  }
  void TearDown() override {
    // Cleared before the renderer is destroyed, so the global does not point at a dead object.
    g_pBitmapControler = nullptr;
    renderer_.reset();
    g_pRenderContext = nullptr;
  }

  // Clears to opaque grey and draws the texture texel for texel (each
  // texel `scale` pixels wide) at the top left corner, without blending.
  void Show(CTexture& texture, float width, float height, float scale) {
    // The layout has to match the vertex format set below: four floats of position, a diffuse
    // colour and one pair of texture coordinates, in that order.
    struct V {
      float x, y, z, rhw;
      uint32_t color;
      float u, v;
    };
    // Pixel centres lie on whole coordinates for these pretransformed vertices, so the quad is
    // moved by half a pixel. A width of 4 at scale 8 runs from -0.5 to 31.5 and covers pixels 0 to
    // 31, eight for each texel.
    const float x1 = width * scale - 0.5f, y1 = height * scale - 0.5f;
    const V quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                       {x1, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                       {-0.5f, y1, 0, 1, 0xFFFFFFFF, 0, 1},
                       {x1, y1, 0, 1, 0xFFFFFFFF, 1, 1}};
    // A failure here leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(gfx::Succeeded(device_->BeginScene()));
    device_->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF808080u, 1.0f, 0);
    device_->SetRenderState(gfx::RenderState::ZEnable, 0);
    // With blending and alpha test off, the colour of a texel reaches the screen whatever its
    // alpha is.
    device_->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device_->SetRenderState(gfx::RenderState::AlphaTestEnable, 0);
    device_->SetRenderState(gfx::RenderState::CullMode, gfx::value::kCullNone);
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetTexture(0, texture.GetTexture());
    // Takes the texture's colour alone and ignores the vertex colour.
    device_->SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::value::kTopSelectArg1);
    device_->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::value::kTaTexture);
    device_->SetTextureStageState(1, gfx::TextureStageState::ColorOp, gfx::value::kTopDisable);
    // Point sampling keeps neighbouring texels from mixing, so each enlarged texel is one flat
    // block.
    device_->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::value::kFilterPoint);
    device_->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::value::kFilterPoint);
    device_->SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::value::kFilterNone);
    device_->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(1));
    device_->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(V));
    device_->EndScene();
  }
  uint32_t Pixel(int x, int y) { return kelvo_test::SurfacePixel(device_, x, y); }

  kelvo_test::ResourceGameFolder folder_;
  std::unique_ptr<CStdUtils> log_;
  CRenderContext context_;
  platform::window::Window window_;
  std::unique_ptr<CBitmapControler> renderer_;
  // Taken from renderer_, so not to be used once TearDown has reset it.
  gfx::Device* device_ = nullptr;
};

TEST_F(TextureGl, APictureFromTheGameFolderIsDrawnTexelForTexel) {
  // Texels are listed row by row. The fourth, magenta, is the one that the loaded texture must not
  // show in its own colour.
  const d3dx::ArgbImage picture = image_test::Picture(
      4, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF00FF, 0xFFFFFFFF, 0xFF000000, 0xFF123456, 0xFFFFFF00});
  const std::vector<uint8_t> png = image_test::WritePng(picture);
  folder_.Write("resource/kelvo/texture/picture.png", std::string(png.begin(), png.end()));
  CResourceController resources;
  resources.Load_core(RESOURCE_TEXTURE, RESOURCE_PRIMARY);
  auto* texture = dynamic_cast<CTexture*>(resources.GetResource(RESOURCE_TEXTURE, "picture"));
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(texture->GetTexture(), nullptr);
  EXPECT_EQ(texture->GetWidth(), 4);

  Show(*texture, 4, 2, 8);
  // The keyed texel is expected as black: blending is off, so its stored colour is drawn instead
  // of the grey behind it.
  struct Case {
    int texelX, texelY;
    uint32_t rgb;
  } cases[] = {{0, 0, 0xFF0000}, {1, 0, 0x00FF00}, {2, 0, 0x0000FF}, {3, 0, 0x000000},  // keyed magenta
               {0, 1, 0xFFFFFF}, {1, 1, 0x000000}, {2, 1, 0x123456}, {3, 1, 0xFFFF00}};
  for (const Case& c : cases) {
    // Reads the middle of each 8 by 8 block, away from its edges: texel 2, 1 is read at pixel 20,
    // 12.
    const uint32_t p = Pixel(c.texelX * 8 + 4, c.texelY * 8 + 4);
    EXPECT_TRUE(ColorNear(p & 0xFFFFFF, c.rgb)) << c.texelX << "," << c.texelY << ": " << std::hex << p;
  }
  // The quad ends at pixel 31, so x 40 must still have the grey of the clear.
  EXPECT_TRUE(ColorNear(Pixel(40, 4) & 0xFFFFFF, 0x808080)) << "outside the quad";
}

TEST_F(TextureGl, TextDrawnIntoATextureShowsWhereItWasDrawn) {
  CTexture text;
  text.CreateTextTexture(64, 32);
  ASSERT_NE(text.GetSurface(), nullptr);
  ASSERT_EQ(text.BeginTextUpdate(true), 0);
  int32_t width = 0;
  text.DrawString(20, 4, 24, 0xFFFFFF, "H", 0, 0, nullptr, &width, 0);
  EXPECT_EQ(text.EndTextUpdate(), 0);
  ASSERT_GT(width, 4);

  // At scale 1 a texel and a pixel have the same coordinates, so the screen can be compared
  // directly with the place given to DrawString.
  Show(text, 64, 32, 1);
  int inside = 0, outside = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The whole texture is drawn opaque, so texels without ink come out black rather than grey.
      // Partly covered ones carry the full text colour and count as white.
      const bool white = ColorNear(Pixel(x, y) & 0xFFFFFF, 0xFFFFFF, 8);
      // The line's box: the measured width from x 20, and 24 rows from y 4, which ends before 28.
      const bool inLine = x >= 20 && x < 20 + width && y >= 4 && y < 28;
      (inLine ? inside : outside) += white;
    }
  }
  EXPECT_GT(inside, 20) << "the letter's strokes";
  EXPECT_EQ(outside, 0);
}

}  // namespace
