// The frame's passes that cover only what is read: the intermediate target
// cleared over the render area (and what the final picture's filter
// reaches), the rest of it only for the distortion. Whatever the target held
// beyond the render area before the frame, the picture must be the one of a
// frame whose whole target was cleared.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/SceneAssembleror.h"
#include "render/BitmapControler.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kStale = 0x00FF0000u;  // what a frame must never show

class FrameAreaGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("frame area", kWidth, kHeight));
    bc = gl.renderer.get();
    ASSERT_NE(bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS), nullptr) << "the sample shaders are needed";
  }

  void Run(const char* statement) { interpreter.ExecuteStatement(statement, nullptr, nullptr); }

  // The whole intermediate target to one colour, as a last frame or an
  // earlier render size could leave it.
  void FillIntermediate(uint32_t color) {
    gfx::Device* d = bc->GetDevice();
    d->SetRenderTarget(0, bc->m_IntermediateTarget.surface);
    d->SetDepthStencilSurface(bc->m_IntermediateTarget.depth);
    gfx::Viewport whole;
    whole.width = whole.height = 1024;
    d->SetViewport(whole);
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, color, 0.5f, 0);
  }

  // One frame of a stripe touching the right and bottom edges of the render
  // area; `during` runs after the frame's clear.
  std::vector<uint32_t> Frame(const std::function<void()>& during = {}) {
    bc->Update();
    bc->BeginScene();
    if (during) during();
    gl.DrawSceneRect(500, 300, kWidth, kHeight, 0, 1, 0);
    bc->End3DScene(1);
    bc->EndScene();
    std::vector<uint32_t> pixels = kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight);
    bc->Present();
    return pixels;
  }

  // The frame after `setup`, once over a target cleared whole to the back
  // colour and once over stale pixels: the two must be the same.
  void ExpectSameOverStalePixels(const char* what, const std::function<void()>& setup,
                                 const std::function<void()>& during = {}) {
    std::vector<uint32_t> pictures[2];
    for (int stale = 0; stale < 2; ++stale) {
      setup();
      FillIntermediate(stale ? kStale : bc->GetBackColor());
      pictures[stale] = Frame(during);
    }
    ASSERT_EQ(pictures[0].size(), static_cast<size_t>(kWidth * kHeight)) << what;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i)
      if (pictures[0][i] != pictures[1][i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << what << ": first at (" << first % kWidth << ", " << first / kWidth << ") "
                             << std::hex << pictures[0][first] << " against " << pictures[1][first];
  }

  kelvo_test::TempGameFolder folder;
  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  CSceneAssembleror interpreter;
};

TEST_F(FrameAreaGl, TheFinalPictureReadsNothingTheFramesClearLeaves) {
  Run("Renderer.SetBackColor, 0, 0, 1, 1");
  // The last column and row blend the texel beyond the render area.
  ExpectSameOverStalePixels("plain", [] {});
  // A colour bias changes the shader's colour, not what it reads.
  ExpectSameOverStalePixels("colour bias", [&] { Run("SFX.ColorBias.Setup, 1, 0, 0, 1, 2"); });
}

TEST_F(FrameAreaGl, TheDistortionReadsTheRestOfTheTargetClearedToTheFramesColour) {
  Run("Renderer.SetBackColor, 0, 0, 1, 1");
  // The top row moves by the whole texture width, the rows below by less:
  // every column of the target is read.
  for (int updates : {0, 1, 5}) {
    SCOPED_TRACE(updates);
    ExpectSameOverStalePixels("distortion", [&] {
      Run("SFX.Raster.Distortion.Start, 2");
      for (int i = 0; i < updates; ++i) bc->Update();
    });
  }
  // Started after the frame's clear; the back colour changed after it too:
  // the rest of the target takes the colour the frame was cleared with.
  ExpectSameOverStalePixels(
      "started in the frame",
      [&] {
        bc->m_RasterEffect.Reset();
        Run("Renderer.SetBackColor, 0, 0, 1, 1");
      },
      [&] {
        Run("SFX.Raster.Distortion.Start, 2");
        Run("Renderer.SetBackColor, 1, 1, 0, 1");
      });
}

}  // namespace
