// The final picture of a frame whose scene left the intermediate target as
// its clear left it is a clear of the back buffer with that colour, not a
// draw of every pixel. Every picture must be the one the draw gives: each
// sequence is played twice, the second time with a transparent rectangle
// drawn into every frame's scene, which changes no pixel but leaves the
// device not knowing what the target holds, so the picture is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

struct Step {
  const char* what;
  std::function<void(CBitmapControler&, CSceneAssembleror&)> before;  // before the frame
  std::function<void(kelvo_test::GlRenderer&)> scene;                 // the frame's scene
  bool filled;  // the picture is the clear (when nothing hides the target's colour)
};

class FinalPictureFillGl : public ::testing::Test {
 protected:
  void SetUp() override { InstallRendererEngineHooks(); }
  void TearDown() override {
    gl.reset();
    RemoveRendererEngineHooks();
  }

  // A rectangle of alpha 0 blended into the scene: the target's pixels stay
  // as they were.
  void Transparent() { gl->DrawSceneRect(0, 0, kWidth, kHeight, 1, 0, 1, 0.0f); }

  struct Played {
    std::vector<std::vector<uint32_t>> pictures;
    std::vector<bool> filled;
  };

  bool Start() {
    gl.reset();
    gl = std::make_unique<kelvo_test::GlRenderer>();
    if (!gl->Start("final picture fill", kWidth, kHeight)) {
      ADD_FAILURE() << "no renderer";
      return false;
    }
    bc = gl->renderer.get();
    if (!bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS)) {
      ADD_FAILURE() << "the sample shaders are needed";
      return false;
    }
    bc->SetBackColor(0.2f, 0.1f, 0.4f, 1.0f);
    // No colour bias, as every level change leaves it (a new renderer's is
    // white, which the picture is drawn with).
    bc->m_ColorBias.Kill();
    return true;
  }

  bool BackBufferFilled(const gfx::Rect& rect) {
    uint32_t colour = 0;
    gfx::Surface* back = nullptr;
    bc->GetDevice()->GetBackBuffer(0, 0, &back);
    const bool filled = back && back->HeldColour(rect, colour);
    if (back) back->Release();
    return filled;
  }

  Played Play(const std::vector<Step>& steps, bool hidden) {
    Played out;
    if (!Start()) return out;
    for (const Step& s : steps) {
      if (s.before) s.before(*bc, interpreter);
      bc->Update();
      bc->BeginScene();
      if (s.scene) s.scene(*gl);
      if (hidden) Transparent();
      bc->End3DScene(1);
      // A clear leaves the back buffer known to hold one colour; the draw
      // does not.
      out.filled.push_back(BackBufferFilled(gfx::Rect{0, 0, kWidth, kHeight}));
      SetOverlayFillStates();
      bc->FillRect(0, 0, 200, 100, 1.0f, 1.0f, 1.0f, 1.0f);
      bc->EndScene();
      out.pictures.push_back(kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight));
      bc->Present();
    }
    return out;
  }

  void ExpectTheDrawnPictures(const std::vector<Step>& steps) {
    const Played filled = Play(steps, false);
    const Played drawn = Play(steps, true);
    ASSERT_EQ(filled.pictures.size(), steps.size());
    ASSERT_EQ(drawn.pictures.size(), steps.size());
    for (size_t f = 0; f < steps.size(); ++f) {
      EXPECT_EQ(filled.filled[f], steps[f].filled) << "frame " << f << " (" << steps[f].what << ")";
      EXPECT_FALSE(drawn.filled[f]) << "frame " << f << " (" << steps[f].what << "), hidden";
      ASSERT_EQ(filled.pictures[f].size(), static_cast<size_t>(kWidth * kHeight)) << steps[f].what;
      size_t differing = 0, first = 0;
      for (size_t i = 0; i < filled.pictures[f].size(); ++i)
        if (filled.pictures[f][i] != drawn.pictures[f][i] && differing++ == 0) first = i;
      EXPECT_EQ(differing, 0u) << "frame " << f << " (" << steps[f].what << "): first at (" << first % kWidth
                               << ", " << first / kWidth << ") " << std::hex << filled.pictures[f][first]
                               << " against " << drawn.pictures[f][first];
    }
  }

  kelvo_test::TempGameFolder folder;
  std::unique_ptr<kelvo_test::GlRenderer> gl;
  CBitmapControler* bc = nullptr;
  CSceneAssembleror interpreter;
};

void Rect(kelvo_test::GlRenderer& g) { g.DrawSceneRect(100, 50, 300, 200, 0, 1, 0); }
// Only the column and the row beyond the render area, which the picture's
// filter reads for the last column and row.
void Margin(kelvo_test::GlRenderer& g) {
  g.DrawSceneRect(kWidth, 0, kWidth + 1, kHeight + 1, 1, 1, 0);
  g.DrawSceneRect(0, kHeight, kWidth + 1, kHeight + 1, 1, 1, 0);
}

TEST_F(FinalPictureFillGl, AnEmptySceneIsClearedAndAnyDrawBringsThePictureBack) {
  ExpectTheDrawnPictures({
      {"empty", {}, {}, true},
      {"empty", {}, {}, true},
      {"a rectangle", {}, Rect, false},
      // The next frame's clear leaves the target as known again.
      {"empty after it", {}, {}, true},
      {"the margin the filter reads", {}, Margin, false},
      {"empty after it", {}, {}, true},
      {"another back colour", [](CBitmapControler& r, CSceneAssembleror&) { r.SetBackColor(1, 0.5f, 0, 1); }, {},
       true},
  });
}

TEST_F(FinalPictureFillGl, EffectsThatChangeThePicturesColoursDrawIt) {
  ExpectTheDrawnPictures({
      {"empty", {}, {}, true},
      {"colour bias",
       [](CBitmapControler&, CSceneAssembleror& i) { i.ExecuteStatement("SFX.ColorBias.Setup, 1, 0, 0, 0, 2", nullptr, nullptr); },
       {}, false},
      {"bias over", [](CBitmapControler& r, CSceneAssembleror&) { r.m_ColorBias.Kill(); }, {}, true},
      // The afterimage draws the last frame (an empty one, itself filled
      // from the kept target) into the scene.
      {"afterimage", [](CBitmapControler& r, CSceneAssembleror&) { r.SetBlurMode(1, 0); }, {}, false},
      {"afterimage over", [](CBitmapControler& r, CSceneAssembleror&) { r.SetBlurMode(0, 0); }, {}, true},
      {"distortion",
       [](CBitmapControler&, CSceneAssembleror& i) { i.ExecuteStatement("SFX.Raster.Distortion.Start, 2", nullptr, nullptr); },
       {}, false},
      {"distortion over", [](CBitmapControler& r, CSceneAssembleror&) { r.m_RasterEffect.Reset(); }, {}, true},
  });
}

// The picture's filter reads the column and the row after its source
// rectangle: a source whose known colour ends at the rectangle's edge is
// drawn.
TEST_F(FinalPictureFillGl, TheColumnAndRowThePicturesFilterReadsMustHoldTheColourToo) {
  struct Case {
    const char* what;
    gfx::Rect source;
    bool filled;
  } cases[] = {
      // From the colour's left and top edges: the filter reads nothing
      // before the rectangle.
      {"within the colour, with the column and row after it", {8, 8, 71, 71}, true},
      {"the column after it holds another colour", {8, 8, 72, 40}, false},
      {"the row after it holds another colour", {8, 8, 40, 72}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> pictures[2];
    bool filled[2] = {};
    for (int hidden = 0; hidden < 2; ++hidden) {
      if (!Start()) return;
      gfx::Device* d = bc->GetDevice();
      // White around a black 64 x 64 square, in a target of its own.
      const CBitmapControler::RenderTarget& t = bc->m_Down256A;
      bc->BeginScene();
      d->SetRenderTarget(0, t.surface);
      const gfx::Rect square{8, 8, 72, 72};
      d->Clear(0, nullptr, gfx::kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
      d->Clear(1, &square, gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
      if (hidden) {
        // A draw that changes no texel: what the target holds is unknown.
        bc->SetRenderTarget(t.surface, nullptr, 0, 0, nullptr);
        SetOverlayFillStates();
        bc->FillRect(0, 0, 8, 8, 0.0f, 1.0f, 1.0f, 1.0f);
      }
      bc->SetRenderTarget(bc->BackBufferSurface(), nullptr, 0, 0, nullptr);
      const gfx::Rect destination{100, 100, 100 + 2 * (c.source.right - c.source.left),
                                  100 + 2 * (c.source.bottom - c.source.top)};
      bc->DrawRasterEffect(t.texture, &c.source, 256, 256, bc->BackBufferSurface(), &destination, nullptr,
                           0, nullptr);
      filled[hidden] = BackBufferFilled(destination);
      bc->EndScene();
      pictures[hidden] = kelvo_test::SurfacePixels(d, destination.left, destination.top, destination.right,
                                                   destination.bottom);
      bc->Present();
    }
    EXPECT_EQ(filled[0], c.filled) << c.what;
    EXPECT_FALSE(filled[1]) << c.what << ", hidden";
    ASSERT_EQ(pictures[0].size(), pictures[1].size()) << c.what;
    size_t differing = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[0][i] != pictures[1][i];
    EXPECT_EQ(differing, 0u) << c.what;
  }
}

}  // namespace
