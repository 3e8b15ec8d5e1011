// The overlay on the OpenGL device, headless: a fade-out to a colour and a
// caption's text, read back from the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/DrawGuard.h"
#include "core/ScreenScaler.h"
#include "render/BitmapControler.h"
#include "render/Caption.h"
#include "render/TransitionController.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"

namespace {

using kelvo_test::ColorNear;

class OverlayGl : public ::testing::Test {
 protected:
  void SetUp() override {
    previousQuery = SetForegroundQuery([] { return true; });
    ASSERT_TRUE(gl.Start("overlay", 640, 480));
    scaler.Rebuild(640, 480, 1024, 768);
    gl.renderer->m_pScaler = &scaler;
  }
  void TearDown() override { SetForegroundQuery(previousQuery); }
  // One frame over a dark blue back colour with the overlay drawn by f.
  template <class F>
  void Frame(F&& f) {
    CBitmapControler& bc = *gl.renderer;
    bc.SetBackColor(0.0f, 0.0f, 0.5f, 1.0f);
    bc.BeginScene();
    bc.End3DScene(1);
    f();
    bc.EndScene();
    ASSERT_TRUE(bc.Present());
  }
  // The whole back buffer, read at once.
  void Snapshot() {
    pixels.assign(640 * 480, 0);
    gfx::Device* device = gl.renderer->GetDevice();
    gfx::Surface* s = nullptr;
    ASSERT_TRUE(device && gfx::Succeeded(device->GetBackBuffer(0, 0, &s)));
    gfx::LockedRect lr;
    gfx::Rect all{0, 0, 640, 480};
    if (gfx::Succeeded(s->LockRect(lr, &all, gfx::kLockReadOnly))) {
      for (int y = 0; y < 480; ++y)
        std::memcpy(&pixels[y * 640], static_cast<const uint8_t*>(lr.bits) + y * lr.pitch, 640 * 4);
      s->UnlockRect();
    }
    s->Release();
  }
  // Pixels of the rectangle brighter than mid-grey in every channel, in
  // the last snapshot.
  int Ink(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = pixels[y * 640 + x];
        if ((c & 0xFF) > 0x80 && ((c >> 8) & 0xFF) > 0x80 && ((c >> 16) & 0xFF) > 0x80) ++n;
      }
    return n;
  }

  ForegroundQuery previousQuery = nullptr;
  kelvo_test::GlRenderer gl;
  std::vector<uint32_t> pixels;
  ScreenScaler scaler;
};

TEST_F(OverlayGl, AFadeOutCoversTheWholeScreenWithItsColourAtItsOpacity) {
  CTransitionController controller;
  controller.StartFadeOut("random", 0, 10, 0, 1.0f, 1.0f, 0.0f, 0.0f);
  Frame([&] { controller.Render2D(); });
  for (const auto& p : {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 479}})
    EXPECT_TRUE(ColorNear(gl.Pixel(p.first, p.second), 0xFF0000u, 8)) << std::hex << gl.Pixel(p.first, p.second);

  // Half way through a fade of 4 frames: half red over the blue.
  controller.Clear();
  controller.StartFadeOut(nullptr, 0, 0, 4, 1.0f, 1.0f, 0.0f, 0.0f);
  controller.Update();
  controller.Update();
  Frame([&] { controller.Render2D(); });
  EXPECT_TRUE(ColorNear(gl.Pixel(320, 240), 0x7F0040u, 10)) << std::hex << gl.Pixel(320, 240);
}

TEST_F(OverlayGl, ACaptionShowsItsTextCentredInTheBandNearTheBottom) {
  CCaption caption;
  caption.Setup("A CAPTION ON SCREEN", 0);
  Frame([&] { caption.Render2D(); });
  Snapshot();
  // The band is 688 to 752 virtual: 430 to 470 in pixels; the line in its
  // middle, 20 to 44 texels down.
  const int inBand = Ink(0, 430, 640, 470);
  EXPECT_GT(inBand, 100) << inBand;
  EXPECT_EQ(Ink(0, 0, 640, 425), 0);
  EXPECT_EQ(Ink(0, 472, 640, 480), 0);
  // Centred: about as much ink left of the middle as right of it.
  const int left = Ink(0, 430, 320, 470), right = Ink(320, 430, 640, 470);
  EXPECT_GT(left, inBand / 4);
  EXPECT_GT(right, inBand / 4);
  // Dead, it draws nothing.
  caption.Kill();
  Frame([&] { caption.Render2D(); });
  Snapshot();
  EXPECT_EQ(Ink(0, 430, 640, 470), 0);
}

}  // namespace
