// The OpenGL device leaves out a clear, or the part of one, that would write
// what a surface already holds since its last clear. Each case clears a
// target, writes into it by some path the device must notice, clears it
// again with the first value and reads every pixel back: a clear wrongly
// left out leaves the write showing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using gfx::RenderState;
using kelvo_test::ColorNear;
using kelvo_test::GfxTestDevice;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

uint32_t Rgb(uint32_t c) { return c & 0x00FFFFFF; }

class GfxClearKnownFillGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
    d->SetRenderState(RenderState::Lighting, 0);
    d->GetRenderTarget(0, &back);
    d->GetDepthStencilSurface(&depth);
  }
  void TearDown() override {
    if (back) back->Release();
    if (depth) depth->Release();
  }
  void ClearColour(uint32_t color) { d->Clear(0, nullptr, gfx::kClearTarget, color, 1.0f, 0); }
  // Pixels of the back buffer that are not `color`, as "x,y" (at most a few).
  std::string Off(uint32_t color, int x0 = 0, int y0 = 0, int x1 = 64, int y1 = 64) {
    std::string out;
    int n = 0;
    const std::vector<uint32_t> px = kelvo_test::SurfacePixels(d, x0, y0, x1, y1);
    if (px.empty()) return "unreadable";
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!ColorNear(Rgb(px[static_cast<size_t>((y - y0) * (x1 - x0) + (x - x0))]), Rgb(color)) && n++ < 4)
          out += std::to_string(x) + "," + std::to_string(y) + " ";
    return out;
  }

  GfxTestDevice gpu;
  gfx::Device* d = nullptr;
  gfx::Surface* back = nullptr;
  gfx::Surface* depth = nullptr;
};

// Colour: every way of writing into a target between two clears of one value.
TEST_F(GfxClearKnownFillGl, AClearAfterAWriteIntoTheTargetStillClears) {
  gfx::Surface* source = nullptr;
  ASSERT_EQ(d->CreateRenderTarget(64, 64, gfx::Format::X8R8G8B8, 0, 0, false, &source), gfx::kOk);
  struct Case {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"a draw", [&] { gpu.FillRect(8, 8, 40, 40, kGreen); }},
      {"a draw with blending", [&] {
         d->SetRenderState(RenderState::AlphaBlendEnable, 1);
         gpu.FillRect(8, 8, 40, 40, kGreen);
         d->SetRenderState(RenderState::AlphaBlendEnable, 0);
       }},
      {"a clear of another colour in part", [&] {
         const gfx::Rect r{20, 20, 30, 30};
         d->Clear(1, &r, gfx::kClearTarget, kBlue, 1.0f, 0);
       }},
      {"a clear of another colour through a smaller viewport", [&] {
         d->SetViewport(gfx::Viewport{0, 0, 16, 16, 0.0f, 1.0f});
         ClearColour(kBlue);
         d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0.0f, 1.0f});
       }},
      {"a copy into it", [&] {
         d->SetRenderTarget(0, source);
         ClearColour(kBlue);
         d->SetRenderTarget(0, back);
         const gfx::Rect r{0, 0, 32, 32};
         d->StretchRect(source, &r, back, &r, gfx::value::kFilterNone);
       }},
      {"a colour fill", [&] {
         const gfx::Rect r{4, 4, 12, 60};
         d->ColorFill(back, &r, kBlue);
       }},
      {"a lock that writes", [&] {
         gfx::LockedRect lr;
         ASSERT_EQ(back->LockRect(lr, nullptr, 0), gfx::kOk);
         static_cast<uint32_t*>(lr.bits)[5 * lr.pitch / 4 + 5] = kBlue;
         back->UnlockRect();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kRed, 1.0f, 0);
    ClearColour(kRed);  // nothing to write: left out
    c.write();
    ClearColour(kRed);
    EXPECT_EQ(Off(kRed), "");
  }
  source->Release();
}

// A clear over more than the last clear reached writes the rest; the same
// value within it leaves the target as it is.
TEST_F(GfxClearKnownFillGl, OnlyTheAreaTheLastClearReachedIsKnown) {
  ClearColour(kBlue);
  d->SetViewport(gfx::Viewport{0, 0, 32, 32, 0.0f, 1.0f});
  ClearColour(kRed);
  d->SetViewport(gfx::Viewport{0, 0, 16, 16, 0.0f, 1.0f});
  ClearColour(kRed);
  d->SetViewport(gfx::Viewport{0, 0, 64, 64, 0.0f, 1.0f});
  EXPECT_EQ(Off(kRed, 0, 0, 32, 32), "");
  EXPECT_EQ(Off(kBlue, 32, 0, 64, 64), "");
  ClearColour(kRed);
  EXPECT_EQ(Off(kRed), "");
  // Rectangles: one inside the known area, one beyond it.
  const gfx::Rect two[2] = {{0, 0, 8, 8}, {0, 0, 64, 64}};
  const gfx::Rect part{16, 16, 48, 48};
  d->Clear(1, &part, gfx::kClearTarget, kGreen, 1.0f, 0);
  d->Clear(2, two, gfx::kClearTarget, kRed, 1.0f, 0);
  EXPECT_EQ(Off(kRed), "");
}

// Depth: a draw that writes depth makes the next depth clear run; one with
// the depth test off or depth writes off leaves the cleared depth known,
// and the pixels show the depth is still the cleared one.
TEST_F(GfxClearKnownFillGl, ADepthClearAfterADepthWriteStillClears) {
  auto clearDepth = [&] { d->Clear(0, nullptr, gfx::kClearZBuffer, 0, 1.0f, 0); };
  struct Case {
    const char* name;
    uint32_t zEnable, zWrite;
  } cases[] = {{"depth written", 1, 1}, {"depth tested, not written", 1, 0}, {"depth test off", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearColour(kRed);
    clearDepth();
    d->SetRenderState(RenderState::ZEnable, c.zEnable);
    d->SetRenderState(RenderState::ZWriteEnable, c.zWrite);
    gpu.FillRect(0, 0, 32, 64, kBlue, 0.3f);
    d->SetRenderState(RenderState::ZEnable, 1);
    d->SetRenderState(RenderState::ZWriteEnable, 1);
    clearDepth();
    // Everything passes against a cleared depth of 1.
    gpu.FillRect(0, 0, 64, 64, kGreen, 0.6f);
    EXPECT_EQ(Off(kGreen), "");
  }
  // A depth surface bound with a smaller target is known only as far as
  // that target: the same clear through the larger one writes the rest.
  gfx::Surface* small = nullptr;
  ASSERT_EQ(d->CreateRenderTarget(16, 16, gfx::Format::A8R8G8B8, 0, 0, false, &small), gfx::kOk);
  gpu.FillRect(0, 0, 64, 64, kBlue, 0.2f);  // depth 0.2 everywhere
  d->SetRenderTarget(0, small);
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kRed, 0.5f, 0);
  d->SetRenderTarget(0, back);
  d->Clear(0, nullptr, gfx::kClearZBuffer, 0, 0.5f, 0);
  gpu.FillRect(0, 0, 64, 64, kGreen, 0.4f);
  EXPECT_EQ(Off(kGreen), "");
  small->Release();
}

// The stencil part of a clear is left out only where every stencil byte is
// known to hold its value.
TEST_F(GfxClearKnownFillGl, AStencilClearAfterAStencilWriteStillClears) {
  namespace v = gfx::value;
  auto clearStencil = [&](uint32_t value) { d->Clear(0, nullptr, gfx::kClearStencil, 0, 1.0f, value); };
  ClearColour(kRed);
  clearStencil(5);
  d->SetRenderState(RenderState::StencilEnable, 1);
  d->SetRenderState(RenderState::StencilFunc, v::kCmpAlways);
  d->SetRenderState(RenderState::StencilRef, 9);
  d->SetRenderState(RenderState::StencilPass, v::kStencilReplace);
  gpu.FillRect(0, 0, 32, 64, kBlue);
  clearStencil(5);
  // Green wherever the stencil holds 5: everywhere.
  d->SetRenderState(RenderState::StencilFunc, v::kCmpEqual);
  d->SetRenderState(RenderState::StencilRef, 5);
  d->SetRenderState(RenderState::StencilPass, v::kStencilKeep);
  d->SetRenderState(RenderState::ZEnable, 0);
  gpu.FillRect(0, 0, 64, 64, kGreen);
  d->SetRenderState(RenderState::StencilEnable, 0);
  d->SetRenderState(RenderState::ZEnable, 1);
  EXPECT_EQ(Off(kGreen), "");
}

// A clear of a depth surface alone waits for the surface's next use. Each
// case leaves a depth of 0.2 everywhere, clears a corner through a small
// target, uses the surface some way, and then shows where a draw at
// `probe` passes: exactly within the cleared corner.
TEST_F(GfxClearKnownFillGl, AWaitingDepthClearReachesItsCornerWhateverUsesTheSurfaceNext) {
  gfx::Surface* small = nullptr;
  gfx::Surface* smaller = nullptr;
  gfx::Surface* copy = nullptr;
  ASSERT_EQ(d->CreateRenderTarget(16, 16, gfx::Format::A8R8G8B8, 0, 0, false, &small), gfx::kOk);
  ASSERT_EQ(d->CreateRenderTarget(8, 8, gfx::Format::A8R8G8B8, 0, 0, false, &smaller), gfx::kOk);
  ASSERT_EQ(d->CreateDepthStencilSurface(64, 64, gfx::Format::D24S8, 0, 0, true, &copy), gfx::kOk);
  auto clearCorner = [&](gfx::Surface* target, float z) {
    d->SetRenderTarget(0, target);
    d->Clear(0, nullptr, gfx::kClearZBuffer, 0, z, 0);
  };
  struct Case {
    const char* name;
    std::function<void()> next;
    float probe;
    int corner;  // the side of the square that passes
  } cases[] = {
      {"the back buffer draws next", [] {}, 0.4f, 16},
      {"a smaller target draws next", [&] {
         d->SetRenderTarget(0, smaller);
         gpu.FillRect(0, 0, 8, 8, kBlue, 0.9f);
       }, 0.4f, 16},
      {"a clear of a smaller corner comes next", [&] { clearCorner(smaller, 1.0f); }, 0.4f, 16},
      {"a clear of a smaller corner, farther", [&] { clearCorner(smaller, 1.0f); }, 0.7f, 8},
      {"a copy of the depth comes next", [&] {
         d->StretchRect(depth, nullptr, copy, nullptr, gfx::value::kFilterNone);
         d->SetDepthStencilSurface(copy);
       }, 0.4f, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->SetRenderTarget(0, back);
    d->SetDepthStencilSurface(depth);
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kRed, 1.0f, 0);
    gpu.FillRect(0, 0, 64, 64, kRed, 0.2f);
    clearCorner(small, 0.5f);
    c.next();
    d->SetRenderTarget(0, back);
    gpu.FillRect(0, 0, 64, 64, kGreen, c.probe);
    EXPECT_EQ(Off(kGreen, 0, 0, c.corner, c.corner), "");
    EXPECT_EQ(Off(kRed, c.corner, 0, 64, 64), "");
    EXPECT_EQ(Off(kRed, 0, c.corner, c.corner, 64), "");
  }
  d->SetDepthStencilSurface(depth);
  copy->Release();
  smaller->Release();
  small->Release();
}

}  // namespace
