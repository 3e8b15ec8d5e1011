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
#include "tests/support/FinalPictureGl.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"

namespace {

class FinalPictureTexelGl : public kelvo_test::FinalPictureGl {
protected:
  void SetUp() override { StartRenderer("final picture texel"); }

  // A rectangle drawn on the back buffer as the overlay draws, at a depth,
  // with the depth test and write on.
  void DrawOverlayRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float z,
                       float red, float green, float blue) {
    RenderStateBlock block;
    block.blend = 4;
    block.z = 1;
    bc->ApplyRenderState(block);
    bc->SetTexture(nullptr, 1, 1);
    QuadVertex q[4];
    const int32_t xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, red, green, blue, 1.0f, 0,
                      0);
      q[i].z = z;
    }
    bc->SetVertexFormat(2);
    bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q,
                                     sizeof(QuadVertex));
  }
};

TEST_F(FinalPictureTexelGl, ThePictureIsTheColourBiasProgramsPixelForPixel) {
  for (const Scene &s : Scenes()) {
    const std::vector<uint32_t> program = Picture(s.draw, true);
    const std::vector<uint32_t> picture = Picture(s.draw, false);
    ExpectSame(picture, program, s.what);
  }
}

TEST_F(FinalPictureTexelGl, TheStagesAndTheProgramAreLeftAsTheyWere) {
  gfx::Device *d = bc->GetDevice();
  d->SetTextureStageState(0, gfx::TextureStageState::ColorOp,
                          gfx::value::kTopSelectArg1);
  d->SetTextureStageState(1, gfx::TextureStageState::ColorOp,
                          gfx::value::kTopModulate);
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
  const std::vector<uint32_t> biased =
      Picture([&] { gl.DrawSceneRect(0, 0, kWidth, kHeight, 0, 0, 1); }, false);
  ASSERT_FALSE(biased.empty());
  EXPECT_GT((biased[kWidth * 240 + 320] >> 16) & 0xFF, 0u)
      << std::hex << biased[kWidth * 240 + 320];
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
    const std::vector<uint32_t> p =
        kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight);
    bc->EndScene();
    bc->Present();
    bc->FinishPresent();
    ASSERT_EQ(p.size(), static_cast<size_t>(kWidth * kHeight));
    auto at = [&](int x, int y) {
      return p[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu;
    };
    EXPECT_EQ(at(100, 100), 0xFF0000u)
        << "frame " << frame << ": the nearer rectangle, where they overlap";
    EXPECT_EQ(at(150, 150), 0x00FF00u)
        << "frame " << frame << ": the farther one against the cleared depth";
    EXPECT_EQ(at(50, 50), 0xFF0000u) << "frame " << frame;
    EXPECT_EQ(at(500, 50), 0x0000FFu) << "frame " << frame << ": the picture";
  }
}

} // namespace
