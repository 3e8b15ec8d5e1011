// The renderer's whole frame on the OpenGL device, headless, with the
// built-in shaders of the sample folder: effects switched on by commands,
// a reset through the lost-device hook, and a screenshot read back from the
// file it wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ColorNear;

constexpr int kWidth = 640, kHeight = 480;

class RendererEffectsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("renderer effects", kWidth, kHeight));
    bc = gl.renderer.get();
    ASSERT_NE(bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS), nullptr) << "the sample shaders are needed";
  }

  // The scene features and screen effects are rows of the interpreter.
  void Run(const char* statement) { interpreter.ExecuteStatement(statement, nullptr, nullptr); }

  // The renderer's calls of one engine frame around a scene of one green
  // stripe (x 200 to 440, full height) drawn into the intermediate target.
  void Frame() {
    bc->Update();
    bc->BeginScene();
    if (bc->m_GlareState == 1) {
      // The glare-source pass of the engine: its target cleared to black,
      // and a white square glaring in it while asked.
      bc->SelectRenderTarget(CBitmapControler::TARGET_GLARE, 1, 1, 0);
      if (glareSource) {
        RenderStateBlock block;
        block.blend = 4;
        block.z = 0;
        bc->ApplyRenderState(block);
        bc->SetTexture(nullptr, 1, 1);
        QuadVertex q[4];
        const int32_t xs[4] = {200, 300, 200, 300}, ys[4] = {200, 200, 300, 300};
        for (int i = 0; i < 4; ++i) bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, 1, 1, 1, 1, 0, 0);
        bc->SetVertexFormat(2);
        bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
      }
    }
    if (bc->m_SoftShadowState == 1) {
      // The soft-shadow pass: its target cleared to white (no shadow).
      bc->SelectRenderTarget(CBitmapControler::TARGET_SOFTSHADOW, 1, 1, 0x00FFFFFF);
    }
    gl.DrawSceneRect(200, 0, 440, kHeight, 0, 1, 0);
    bc->ComposeEdge();
    bc->ComposeSoftShadow();
    bc->End3DScene(1);
    bc->DrawStats();
    bc->EndScene();
    bc->Present();
  }

  uint32_t At(int x, int y) { return gl.Pixel(x, y); }
  std::vector<uint32_t> Picture() { return kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight); }

  bool glareSource = false;

  kelvo_test::TempGameFolder folder;
  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  CSceneAssembleror interpreter;
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST_F(RendererEffectsGl, AHeadlessRunWithEffectsRendersResetsAndSavesASnapshot) {
  Run("Renderer.SetBackColor, 0, 0, 1, 1");
  Run("Renderer.SetGlareMode, 1");
  Run("Blur.Enable");
  Run("Renderer.SetSoftShadowMode, 1");
  Frame();
  EXPECT_TRUE(ColorNear(At(320, 240), 0x00FF00)) << std::hex << At(320, 240);
  EXPECT_TRUE(ColorNear(At(20, 20), 0x0000FF)) << std::hex << At(20, 20);
  EXPECT_TRUE(bc->IsLastFrameValid());

  // An additive red bias (alpha flag set) for two seconds.
  Run("SFX.ColorBias.Setup, 1, 0, 0, 1, 2");
  Frame();
  EXPECT_TRUE(ColorNear(At(320, 240), 0xFFFF00, 3)) << std::hex << At(320, 240);
  EXPECT_TRUE(ColorNear(At(20, 20), 0xFF00FF, 3)) << std::hex << At(20, 20);

  // The device is lost at the next presentation and reset in it: every
  // buffer comes back, the features with it, and the picture is the same.
  // The device keeps the resource manager's objects, so it is not asked
  // to release or load anything.
  bc->GetDevice()->LoseDeviceAtNextPresent();
  Frame();
  EXPECT_EQ(gl.shaders->lost, 0);
  EXPECT_EQ(gl.shaders->reset, 0);
  EXPECT_NE(bc->m_IntermediateTarget.texture, nullptr);
  EXPECT_NE(bc->m_GlareTarget.texture, nullptr);
  EXPECT_NE(bc->m_GlareAccumulation.texture, nullptr);
  EXPECT_NE(bc->m_SoftShadowTarget.texture, nullptr);
  EXPECT_EQ(bc->GetBackColor(), 0x0000FFu);
  Frame();
  ASSERT_TRUE(ColorNear(At(320, 240), 0xFFFF00, 3)) << std::hex << At(320, 240);

  bc->SaveSnapshot();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "snapshot")) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  ASSERT_EQ(name.size(), 18u) << name;
  EXPECT_EQ(name.substr(14), ".bmp");
  EXPECT_EQ(name.find_first_not_of("0123456789"), 14u) << name;
  const std::vector<uint8_t> bmp = ReadFile(files[0]);
  ASSERT_EQ(bmp.size(), 54u + kWidth * kHeight * 3);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  EXPECT_EQ(U32(bmp, 18), static_cast<uint32_t>(kWidth));
  EXPECT_EQ(U32(bmp, 22), static_cast<uint32_t>(kHeight));
  EXPECT_EQ(bmp[28], 24);
  // Rows are stored bottom-up, pixels as B, G, R.
  auto pixel = [&](int x, int y) {
    const size_t at = 54 + static_cast<size_t>(kHeight - 1 - y) * kWidth * 3 + static_cast<size_t>(x) * 3;
    return (static_cast<uint32_t>(bmp[at + 2]) << 16) | (bmp[at + 1] << 8) | bmp[at];
  };
  EXPECT_EQ(pixel(320, 240), At(320, 240));
  EXPECT_TRUE(ColorNear(pixel(20, 20), 0xFF00FF, 3)) << std::hex << pixel(20, 20);
}

TEST_F(RendererEffectsGl, TheDistortionShearsTheUpperHalfAndKeepsTheMiddleLine) {
  Run("Renderer.SetBackColor, 0, 0, 1, 1");
  Frame();
  EXPECT_TRUE(ColorNear(At(100, 60), 0x0000FF)) << std::hex << At(100, 60);
  Run("SFX.Raster.Distortion.Start, 1");
  Frame();
  // A quarter down the top edge moves by three quarters of the texture
  // width: pixel 100 shows texel 358, inside the stripe.
  EXPECT_TRUE(ColorNear(At(100, 60), 0x00FF00)) << std::hex << At(100, 60);
  EXPECT_TRUE(ColorNear(At(320, 240), 0x00FF00)) << std::hex << At(320, 240);
  EXPECT_TRUE(ColorNear(At(100, 240), 0x0000FF)) << std::hex << At(100, 240);
  // One second later the effect is over.
  for (int i = 0; i < 60; ++i) bc->Update();
  Frame();
  EXPECT_TRUE(ColorNear(At(100, 60), 0x0000FF)) << std::hex << At(100, 60);
}

TEST_F(RendererEffectsGl, TheColourFlashFadesOverTheLastFrame) {
  Run("Renderer.SetBackColor, 0.5, 0.5, 0.5, 1");
  Run("Blur.Start, 3, 30");
  // The first frame has no last frame to flash over: it only captures.
  Frame();
  EXPECT_TRUE(ColorNear(At(20, 20), 0x7F7F7F, 2)) << std::hex << At(20, 20);
  // 28 of 30 frames left: red x 28/30, times the grey of the last frame,
  // added to the grey.
  Frame();
  EXPECT_TRUE(ColorNear(At(20, 20), 0xF67F7F, 4)) << std::hex << At(20, 20);
  for (int i = 0; i < 30; ++i) bc->Update();
  EXPECT_EQ(bc->m_BlurState, 0);
  Frame();
  EXPECT_TRUE(ColorNear(At(20, 20), 0x7F7F7F, 2)) << std::hex << At(20, 20);
}

}  // namespace

TEST_F(RendererEffectsGl, AGlareThatHasEndedFadesToNothing) {
  Run("Renderer.SetBackColor, 0, 0, 0, 1");
  Frame();
  const std::vector<uint32_t> withoutGlare = Picture();
  ASSERT_FALSE(withoutGlare.empty());
  auto differing = [&] {
    const std::vector<uint32_t> now = Picture();
    int n = 0;
    for (size_t i = 0; i < now.size() && i < withoutGlare.size(); ++i) n += (now[i] & 0xFFFFFF) != (withoutGlare[i] & 0xFFFFFF);
    return n;
  };
  Run("Renderer.SetGlareMode, 1");
  glareSource = true;
  for (int frame = 0; frame < 30; ++frame) Frame();
  ASSERT_GT(differing(), 1000) << "the glare shows while its source glares";
  // Four seconds after the source went, glare mode still on: not a pixel
  // of haze is left.
  glareSource = false;
  for (int frame = 0; frame < 240; ++frame) Frame();
  EXPECT_EQ(differing(), 0);
}
