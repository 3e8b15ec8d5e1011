// Presentation on the OpenGL device: Present queues the back buffer, and the
// window receives exactly the picture that was presented, whatever is drawn
// into the back buffer afterwards and whichever call hands it over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlApi.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::ColorNear;
using kelvo_test::GfxTestDevice;

// Presents plain colours on an OpenGL device and reads one pixel back from the window's
// framebuffer to see which picture arrived. The tests paint the back buffer with ClearTo, queue it
// with Present, and call FinishPresent before they look through Window. Every test has its own
// fixture and so its own device, and no window contents carry over from one test to the next.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class GfxPresentGl : public ::testing::Test {
 public:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with d still
    // null.
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
  }
  void ClearTo(uint32_t color) { d->Clear(0, nullptr, gfx::kClearTarget, color, 1.0f, 0); }
  // The centre of what the window holds, as 0x00RRGGBB.
  uint32_t Window() {
    gfx::gl::Api& gl = gfx::gl::GL();
    // glReadPixels takes its pixels from whatever is bound for reading, so framebuffer 0, the
    // window's own, is bound first.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    unsigned char px[4] = {};
    glReadPixels(static_cast<GLint>(gpu.width() / 2), static_cast<GLint>(gpu.height() / 2), 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, px);
    // Alpha is dropped: the bytes FF 00 00 FF come back as 0xFF0000.
    return (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
  }

  GfxTestDevice gpu;
  gfx::Device* d = nullptr;
};

TEST_F(GfxPresentGl, TheWindowGetsThePresentedPictureWhateverComesAfter) {
  struct Case {
    const char* what;
    std::function<void(GfxPresentGl&)> after;  // runs after red was presented
  };
  const Case cases[] = {
      {"the frame loop hands it over", [](GfxPresentGl& t) { t.d->FinishPresent(); }},
      {"the next frame begins", [](GfxPresentGl& t) { t.d->BeginScene(), t.d->EndScene(); }},
      {"the back buffer is cleared", [](GfxPresentGl& t) { t.ClearTo(kBlue); }},
      {"the back buffer is drawn over", [](GfxPresentGl& t) { t.gpu.FillRect(0, 0, 64, 64, kBlue); }},
      {"a picture is copied into the back buffer",
       [](GfxPresentGl& t) {
         gfx::Surface* back = nullptr;
         gfx::Surface* green = nullptr;
         t.d->GetBackBuffer(0, 0, &back);
         ASSERT_EQ(t.d->CreateRenderTarget(64, 64, gfx::Format::X8R8G8B8, 0, 0, false, &green), gfx::kOk);
         t.d->ColorFill(green, nullptr, kGreen);
         t.d->StretchRect(green, nullptr, back, nullptr, 0);
         green->Release();
         back->Release();
       }},
      {"the back buffer is filled", [](GfxPresentGl& t) {
         gfx::Surface* back = nullptr;
         t.d->GetBackBuffer(0, 0, &back);
         t.d->ColorFill(back, nullptr, kGreen);
         back->Release();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Green is delivered first so that the window holds a known wrong colour. Otherwise the red
    // left by the case before could pass for this case's red.
    ClearTo(kGreen);
    ASSERT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
    d->FinishPresent();
    ClearTo(kRed);
    ASSERT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
    c.after(*this);
    // In the first case this is a second hand-over, which must leave red in place.
    d->FinishPresent();
    EXPECT_TRUE(ColorNear(Window(), 0xFF0000)) << std::hex << Window();
  }
}

TEST_F(GfxPresentGl, EachOfTwoPresentsInARowReachesTheWindow) {
  ClearTo(kRed);
  ASSERT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  ClearTo(kBlue);
  ASSERT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  // One hand-over follows two presents, so the window must end on the later picture, blue.
  d->FinishPresent();
  EXPECT_TRUE(ColorNear(Window(), 0x0000FF)) << std::hex << Window();
  // Handing over again changes nothing.
  d->FinishPresent();
  EXPECT_TRUE(ColorNear(Window(), 0x0000FF)) << std::hex << Window();
}

TEST_F(GfxPresentGl, ALostDeviceHandsNothingOverAndResetsCleanly) {
  ClearTo(kRed);
  ASSERT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  d->FinishPresent();
  ClearTo(kBlue);
  d->LoseDeviceAtNextPresent();
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kDeviceLost);
  // The refused Present queued nothing: FinishPresent still answers kOk, and the window keeps the
  // red delivered before the loss.
  EXPECT_EQ(d->FinishPresent(), gfx::kOk);
  EXPECT_TRUE(ColorNear(Window(), 0xFF0000)) << std::hex << Window();
  gfx::PresentParameters pp = kelvo_test::TestPresentParameters(gpu.width(), gpu.height());
  ASSERT_EQ(d->Reset(pp), gfx::kOk);
  ClearTo(kGreen);
  ASSERT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  d->FinishPresent();
  EXPECT_TRUE(ColorNear(Window(), 0x00FF00)) << std::hex << Window();
}

}  // namespace
