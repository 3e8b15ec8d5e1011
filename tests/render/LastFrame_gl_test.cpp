// The last frame left to its first reader: a frame drawn whole from its
// intermediate target keeps that target and the afterimage, the flash and
// the loading frames' picture draw the last frame from it when they read
// it. Every picture must be the one of the same frames with the back buffer
// copied at the end of each frame's 3D scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EngineRendererHooks.h"
#include "core/SceneAssembleror.h"
#include "render/BitmapControler.h"
#include "render/OverlayStates.h"
#include "render/RendererEngineHooks.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// One step of a sequence: what it sets before its frame, and the frame's
// kind.
struct Step {
  const char* what;
  std::function<void(CBitmapControler&, CSceneAssembleror&)> before;
  enum Kind { kGame, kLoading, kLate, kUnsaved } kind = kGame;
};

class LastFrameGl : public ::testing::Test {
 protected:
  void SetUp() override { InstallRendererEngineHooks(); }
  void TearDown() override {
    gl.reset();
    RemoveRendererEngineHooks();
  }

  // Each sequence on a renderer of its own, from the same start.
  bool Start() {
    gl.reset();
    gl = std::make_unique<kelvo_test::GlRenderer>();
    if (!gl->Start("last frame", kWidth, kHeight)) return false;
    bc = gl->renderer.get();
    bc->SetBackColor(0.2f, 0.1f, 0.4f, 1.0f);
    return bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS) != nullptr;
  }

  // A game frame with a stripe that moves with `n`, so that each frame
  // differs from the one before; with `copy` the back buffer is copied as
  // every frame did before the copy was left to its reader.
  void GameFrame(int n, bool copy, int32_t save = 1) {
    bc->Update();
    bc->BeginScene();
    // A late frame's objects draw nothing (their drawing asks the frame).
    if (gl->context.m_LateFrame) {
      bc->End3DScene(save);
      return;
    }
    const int32_t x0 = 40 + 37 * n;
    gl->DrawSceneRect(x0, 0, x0 + 120, kHeight, (n % 3) / 2.0f, 1, 0);
    const bool copied = (save && bc->m_BlurState != 3) || !bc->IsLastFrameValid();
    bc->End3DScene(save);
    if (copy && copied) bc->SaveLastFrame();
    Overlay();
  }
  // A loading frame: the last picture under the bar.
  void LoadingFrame() {
    bc->BeginScene();
    g_EngineRendererHooks.StretchLastFrame(kWidth, kHeight);
    bc->End3DScene(0);
    Overlay();
  }
  // The overlay on the back buffer after the copy: never in the last frame.
  void Overlay() {
    SetOverlayFillStates();
    bc->FillRect(0, 0, 200, 100, 1.0f, 1.0f, 1.0f, 1.0f);
  }

  std::vector<std::vector<uint32_t>> Play(const std::vector<Step>& steps, bool copy) {
    std::vector<std::vector<uint32_t>> pictures;
    if (!Start()) {
      ADD_FAILURE() << "no renderer with the sample shaders";
      return pictures;
    }
    int n = 0;
    for (const Step& s : steps) {
      if (s.before) s.before(*bc, interpreter);
      switch (s.kind) {
        case Step::kGame: GameFrame(n++, copy); break;
        case Step::kLoading: LoadingFrame(); break;
        case Step::kUnsaved: GameFrame(n++, copy, 0); break;
        case Step::kLate:
          // Updated, not drawn; the change's own capture is refused then.
          gl->context.m_LateFrame = true;
          GameFrame(n++, copy);
          bc->SaveLastFrame();
          gl->context.m_LateFrame = false;
          break;
      }
      bc->EndScene();
      pictures.push_back(kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight));
      bc->Present();
    }
    return pictures;
  }

  void ExpectSameAsCopied(const std::vector<Step>& steps) {
    const auto left = Play(steps, false);
    const auto copied = Play(steps, true);
    ASSERT_EQ(left.size(), steps.size());
    ASSERT_EQ(copied.size(), steps.size());
    for (size_t f = 0; f < left.size(); ++f) {
      ASSERT_EQ(left[f].size(), static_cast<size_t>(kWidth * kHeight)) << steps[f].what;
      size_t differing = 0, first = 0;
      for (size_t i = 0; i < left[f].size(); ++i)
        if (left[f][i] != copied[f][i] && differing++ == 0) first = i;
      EXPECT_EQ(differing, 0u) << "frame " << f << " (" << steps[f].what << "): first at (" << first % kWidth
                               << ", " << first / kWidth << ") " << std::hex << left[f][first] << " against "
                               << copied[f][first];
    }
  }

  kelvo_test::TempGameFolder folder;
  std::unique_ptr<kelvo_test::GlRenderer> gl;
  CBitmapControler* bc = nullptr;
  CSceneAssembleror interpreter;
};

void Plain(CBitmapControler&, CSceneAssembleror&) {}

TEST_F(LastFrameGl, TheAfterimageAndTheFlashSeeTheFrameBefore) {
  ExpectSameAsCopied({
      {"plain", Plain},
      {"plain", Plain},
      // Started without clearing the last frame: the first frame reads the
      // one before it.
      {"afterimage", [](CBitmapControler& r, CSceneAssembleror&) { r.SetBlurMode(1, 0); }},
      {"afterimage", Plain},
      {"wider afterimage", [](CBitmapControler& r, CSceneAssembleror&) { r.SetBlurMode(2, 0); }},
      {"colour bias",
       [](CBitmapControler& r, CSceneAssembleror& i) {
         r.SetBlurMode(0, 0);
         i.ExecuteStatement("SFX.ColorBias.Setup, 1, 0, 0, 1, 2", nullptr, nullptr);
       }},
      // The bias of the frame before (red added) is in its picture, this
      // frame's (blue added) on top.
      {"afterimage of a biased frame",
       [](CBitmapControler& r, CSceneAssembleror& i) {
         i.ExecuteStatement("SFX.ColorBias.Setup, 0, 0, 1, 1, 2", nullptr, nullptr);
         r.SetBlurMode(1, 0);
       }},
      {"distortion",
       [](CBitmapControler& r, CSceneAssembleror& i) {
         r.SetBlurMode(0, 0);
         i.ExecuteStatement("SFX.Raster.Distortion.Start, 2", nullptr, nullptr);
       }},
      {"afterimage of a distorted frame", [](CBitmapControler& r, CSceneAssembleror&) { r.SetBlurMode(1, 0); }},
      {"plain",
       [](CBitmapControler& r, CSceneAssembleror&) {
         r.SetBlurMode(0, 0);
         r.m_RasterEffect.Reset();
       }},
      {"plain", Plain},
      // The flash keeps the last frame it found: two frames on, it still
      // reads the one before its start.
      {"flash", [](CBitmapControler& r, CSceneAssembleror&) { r.StartBlur(3, 20, 0xFF00FF00u, 0); }},
      {"flash", Plain},
      {"flash", Plain},
  });
}

TEST_F(LastFrameGl, FramesThatKeepNoLastFrameShowTheLastGameFrame) {
  ExpectSameAsCopied({
      {"plain", Plain},
      {"plain", Plain},
      // Loading frames keep no last frame of their own: the last game frame
      // stays under the bar however many of them come.
      {"loading", {}, Step::kLoading},
      {"loading", {}, Step::kLoading},
      {"loading", {}, Step::kLoading},
      {"plain", Plain},
      // A late frame draws nothing and the change's capture is refused in
      // it: the frame before is the one the loading frames show.
      {"late", {}, Step::kLate},
      {"loading", {}, Step::kLoading},
      {"loading", {}, Step::kLoading},
      {"plain", Plain},
      // Frames that keep no last frame and read none: the second draws over
      // the target the last frame is kept in.
      {"not kept", {}, Step::kUnsaved},
      {"not kept", {}, Step::kUnsaved},
      {"afterimage", [](CBitmapControler& r, CSceneAssembleror&) { r.SetBlurMode(1, 0); }},
  });
}

}  // namespace
