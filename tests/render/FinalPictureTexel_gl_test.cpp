// The final picture of a frame without a colour bias is drawn by the fixed
// stage that selects the texel instead of the colour-bias program: the picture
// must be the program's, pixel for pixel, over sharp edges, one-pixel lines,
// blended colours and the margin the filter reads; the stages and the
// program are left as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/EngineRendererHooks.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RendererEngineHooks.h"
#include "render/VertexRecords.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class FinalPictureTexelGl : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRendererEngineHooks();
    ASSERT_TRUE(gl.Start("final picture texel", kWidth, kHeight));
    gl.context.m_BackgroundDraw = true;
    bc = gl.renderer.get();
    ASSERT_NE(bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS), nullptr) << "the sample shaders are needed";
    bc->SetBackColor(0.2f, 0.1f, 0.4f, 1.0f);
    bc->m_ColorBias.Kill();
  }
  void TearDown() override { RemoveRendererEngineHooks(); }

  // The picture as the colour-bias program draws it from the intermediate
  // target, with the states the frame's end sets.
  void DrawWithTheProgram() {
    bc->SetRenderTarget(bc->BackBufferSurface(), nullptr, 0, 0, nullptr);
    bc->ApplyRenderState(bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 1, 0, 0, 0));
    bc->SetVertexSource(bc->TLVertexDeclaration(), 0);
    bc->SetShaders(nullptr, bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS));
    const float xs[4] = {0, kWidth, 0, kWidth}, ys[4] = {0, 0, kHeight, kHeight};
    TLVertex q[4];
    for (int i = 0; i < 4; ++i) {
      const float u = xs[i] / 1024.0f + 0.5f / 1024.0f, v = ys[i] / 1024.0f + 0.5f / 1024.0f;
      q[i] = TLVertex{xs[i], ys[i], 0, 1, 0u, u, v, u, v, u, v, u, v};
    }
    bc->SetTexture(bc->m_IntermediateTarget.texture, 1, 1);
    bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TLVertex));
  }

  std::vector<uint32_t> Picture(const std::function<void()>& scene, bool program) {
    bc->BeginScene();
    scene();
    if (program) {
      DrawWithTheProgram();
    } else {
      bc->End3DScene(1);
    }
    std::vector<uint32_t> out = kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight);
    bc->EndScene();
    bc->Present();
    bc->FinishPresent();
    return out;
  }

  // A rectangle drawn on the back buffer as the overlay draws, at a depth,
  // with the depth test and write on.
  void DrawOverlayRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float z, float red, float green, float blue) {
    RenderStateBlock block;
    block.blend = 4;
    block.z = 1;
    bc->ApplyRenderState(block);
    bc->SetTexture(nullptr, 1, 1);
    QuadVertex q[4];
    const int32_t xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, red, green, blue, 1.0f, 0, 0);
      q[i].z = z;
    }
    bc->SetVertexFormat(2);
    bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
  }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
};

TEST_F(FinalPictureTexelGl, ThePictureIsTheColourBiasProgramsPixelForPixel) {
  struct Scene {
    const char* what;
    std::function<void()> draw;
  };
  const Scene scenes[] = {
      {"sharp edges of strong colours",
       [&] {
         for (int i = 0; i < 40; ++i)
           gl.DrawSceneRect(i * 16, (i * 37) % 400, i * 16 + 8, (i * 37) % 400 + 60, 1.0f, (i % 3) * 0.5f, 0.0f);
       }},
      {"one-pixel lines and a lone pixel",
       [&] {
         gl.DrawSceneRect(100, 0, 101, kHeight, 1, 1, 1);
         gl.DrawSceneRect(0, 200, kWidth, 201, 0, 1, 1);
         gl.DrawSceneRect(320, 240, 321, 241, 1, 1, 0);
       }},
      {"blended colours over a background",
       [&] {
         gl.DrawSceneRect(0, 0, kWidth, kHeight, 0.1f, 0.6f, 0.3f);
         gl.DrawSceneRect(50, 50, 400, 300, 0.9f, 0.2f, 0.7f, 0.5f);
         gl.DrawSceneRect(200, 150, 600, 450, 0.3f, 0.3f, 1.0f, 0.25f);
       }},
      {"the last column and row against the margin",
       [&] {
         gl.DrawSceneRect(kWidth - 1, 0, kWidth, kHeight, 1, 1, 1);
         gl.DrawSceneRect(0, kHeight - 1, kWidth, kHeight, 1, 0, 0);
         gl.DrawSceneRect(kWidth, 0, kWidth + 1, kHeight + 1, 0, 1, 0);
       }},
  };
  for (const Scene& s : scenes) {
    const std::vector<uint32_t> program = Picture(s.draw, true);
    const std::vector<uint32_t> picture = Picture(s.draw, false);
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight)) << s.what;
    ASSERT_EQ(program.size(), picture.size()) << s.what;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < picture.size(); ++i)
      if (picture[i] != program[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << s.what << ": first at (" << first % kWidth << ", " << first / kWidth << ") "
                             << std::hex << picture[first] << " against " << program[first];
  }
}

TEST_F(FinalPictureTexelGl, TheStagesAndTheProgramAreLeftAsTheyWere) {
  gfx::Device* d = bc->GetDevice();
  d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::value::kTopSelectArg1);
  d->SetTextureStageState(1, gfx::TextureStageState::ColorOp, gfx::value::kTopModulate);
  d->SetTextureStageState(0, gfx::TextureStageState::TexCoordIndex, 1);
  Picture([&] { gl.DrawSceneRect(10, 10, 300, 200, 1, 0, 0); }, false);
  uint32_t op0 = 0, op1 = 0, index = 0;
  d->GetTextureStageState(0, gfx::TextureStageState::ColorOp, op0);
  d->GetTextureStageState(1, gfx::TextureStageState::ColorOp, op1);
  d->GetTextureStageState(0, gfx::TextureStageState::TexCoordIndex, index);
  EXPECT_EQ(op0, gfx::value::kTopSelectArg1);
  EXPECT_EQ(op1, gfx::value::kTopModulate);
  EXPECT_EQ(index, 1u);
  // A colour bias draws with the program: a red bias turns the white
  // pixels' neighbours red too, which the fixed stage could not.
  bc->StartColorBias(1, 0, 0, 0, 60);
  bc->Update();
  const std::vector<uint32_t> biased = Picture([&] { gl.DrawSceneRect(0, 0, kWidth, kHeight, 0, 0, 1); }, false);
  ASSERT_FALSE(biased.empty());
  EXPECT_GT((biased[kWidth * 240 + 320] >> 16) & 0xFF, 0u) << std::hex << biased[kWidth * 240 + 320];
}

// The picture is drawn into the back buffer alone, without a depth surface;
// the overlay after it draws with the back buffer's depth again, as the
// frame's start cleared it (over the small target's corner): a nearer
// rectangle hides a farther one drawn after it, in two frames, and the
// picture beside them is the scene's.
TEST_F(FinalPictureTexelGl, TheOverlayAfterThePictureTestsTheBackBuffersDepth) {
  ASSERT_NE(bc->BackDepthSurface(), nullptr);
  for (int frame = 0; frame < 2; ++frame) {
    bc->BeginScene();
    gl.DrawSceneRect(0, 0, kWidth, kHeight, 0.0f, 0.0f, 1.0f);
    bc->End3DScene(1);
    DrawOverlayRect(20, 20, 120, 120, 0.2f, 1, 0, 0);
    DrawOverlayRect(70, 70, 170, 170, 0.6f, 0, 1, 0);
    const std::vector<uint32_t> p = kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight);
    bc->EndScene();
    bc->Present();
    bc->FinishPresent();
    ASSERT_EQ(p.size(), static_cast<size_t>(kWidth * kHeight));
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(100, 100), 0xFF0000u) << "frame " << frame << ": the nearer rectangle, where they overlap";
    EXPECT_EQ(at(150, 150), 0x00FF00u) << "frame " << frame << ": the farther one against the cleared depth";
    EXPECT_EQ(at(50, 50), 0xFF0000u) << "frame " << frame;
    EXPECT_EQ(at(500, 50), 0x0000FFu) << "frame " << frame << ": the picture";
  }
}

}  // namespace
