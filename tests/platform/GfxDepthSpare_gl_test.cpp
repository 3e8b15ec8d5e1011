// A depth clear after draws in a frame (the scene's clear between its world
// and what is drawn in front) can put the depth surface's spare texture in
// its place, when the spare holds the cleared depth and stencil over the
// rectangle and the surface's own words everywhere else. The frames must
// show what a real clear would leave: the cleared rectangle, what earlier
// frames and the frame's own draws left outside it (depth and stencil), and
// the right order when a frame clears twice.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlResources.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using gfx::RenderState;
using kelvo_test::GfxTestDevice;
namespace v = gfx::value;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;
constexpr int kSide = 64;

bool Inside(const gfx::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

class GfxDepthSpareGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
    d->SetRenderState(RenderState::Lighting, 0);
    d->GetDepthStencilSurface(&depth);
    ASSERT_NE(depth, nullptr);
  }
  void TearDown() override {
    d->SetRenderState(RenderState::ScissorTestEnable, 0);
    if (depth) depth->Release();
  }
  GLuint DepthTexture() const { return static_cast<gfx::gl::GlSurface*>(depth)->depthTexture(); }
  void Scissor(const gfx::Rect* r) {
    d->SetRenderState(RenderState::ScissorTestEnable, r ? 1 : 0);
    if (r) d->SetScissorRect(*r);
  }
  void EndFrame() {
    d->Present(nullptr, nullptr);
    d->FinishPresent();
  }
  // Pixels of the back buffer that differ from `want(x, y)`, as "x,y" (a few).
  template <typename Want>
  std::string Off(Want want) {
    const std::vector<uint32_t> p = kelvo_test::SurfacePixels(d, 0, 0, kSide, kSide);
    if (p.size() != size_t(kSide * kSide)) return "unreadable";
    std::string out;
    int n = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if ((p[size_t(y * kSide + x)] & 0xFFFFFF) != (want(x, y) & 0xFFFFFF) && n++ < 4)
          out += std::to_string(x) + "," + std::to_string(y) + " ";
    return out;
  }

  GfxTestDevice gpu{kSide, kSide};
  gfx::Device* d = nullptr;
  gfx::Surface* depth = nullptr;
};

// Each frame: the area cleared (black, depth 1, stencil 0), a "world" quad
// at depth 0.3 (blue) within the world's reach, the depth cleared again
// over a rectangle, and a green quad at depth 0.6 over everything, which
// shows where the depth was cleared. Before these frames the surface holds
// red at depth 0.2 on its left half and 0.9 on its right, which the parts
// outside the area keep: the green passes on the right alone.
TEST_F(GfxDepthSpareGl, TheSecondClearLeavesTheDepthARealClearWould) {
  const gfx::Rect whole{0, 0, kSide, kSide}, area{0, 0, 48, 40}, inner{8, 8, 40, 32};
  struct Case {
    const char* name;
    gfx::Rect area;       // the frame's first clear
    gfx::Rect reach;      // the scissor of the world's draw
    gfx::Rect world;      // its quad
    gfx::Rect cleared;    // the depth clear after it
    bool takesSpare;      // in some frame after the first
    bool bindAgain;       // the target bound again before the clear, which then waits for the next draw
  } cases[] = {
      {"the area, world within it", area, area, {4, 4, 30, 30}, area, true, false},
      {"the whole surface", whole, whole, {10, 20, 60, 60}, whole, true, false},
      {"the world reaching past the second clear", area, area, {4, 4, 30, 30}, inner, false, false},
      {"the world within the second clear", area, inner, {4, 4, 30, 30}, inner, true, false},
      {"the clear waiting for the next draw", area, area, {4, 4, 30, 30}, area, true, true},
      {"a waiting clear, the world reaching past it", area, area, {4, 4, 30, 30}, inner, false, true},
  };
  gfx::Surface* back = nullptr;
  d->GetRenderTarget(0, &back);
  ASSERT_NE(back, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kRed, 0.2f, 0);
    const gfx::Rect right{32, 0, kSide, kSide};
    d->Clear(1, &right, gfx::kClearZBuffer, 0, 0.9f, 0);
    EndFrame();
    int taken = 0;
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      d->Clear(1, &c.area, gfx::kClearTarget | gfx::kClearZBuffer, kBlack, 1.0f, 0);
      Scissor(&c.reach);
      gpu.FillRect(float(c.world.left), float(c.world.top), float(c.world.right), float(c.world.bottom), kBlue, 0.3f);
      Scissor(nullptr);
      const GLuint before = DepthTexture();
      if (c.bindAgain) d->SetRenderTarget(0, back);
      d->Clear(1, &c.cleared, gfx::kClearZBuffer, 0, 1.0f, 0);
      gpu.FillRect(0, 0, kSide, kSide, kGreen, 0.6f);
      if (frame > 0) taken += DepthTexture() != before;
      EXPECT_EQ(Off([&](int x, int y) {
                  if (Inside(c.cleared, x, y)) return kGreen;
                  if (Inside(c.world, x, y) && Inside(c.reach, x, y)) return kBlue;
                  return Inside(c.area, x, y) || x >= 32 ? kGreen : kRed;
                }),
                "");
      EndFrame();
    }
    EXPECT_EQ(taken > 0, c.takesSpare);
  }
  back->Release();
}

// The stencil: written by the world's draws it is unknown, and a clear of
// the depth alone keeps it, so the spare is not taken; cleared with the
// depth, it is. A second clear in the frame takes the spare only if the
// first did not (else the first one's texture is still in use).
TEST_F(GfxDepthSpareGl, TheStencilAndASecondClearInTheFrameKeepTheirValues) {
  for (const bool stencilCleared : {false, true}) {
    SCOPED_TRACE(stencilCleared ? "the stencil cleared with the depth" : "the depth alone");
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kBlack, 1.0f, 0);
      // The world writes stencil 3 over its left half.
      d->SetRenderState(RenderState::StencilEnable, 1);
      d->SetRenderState(RenderState::StencilFunc, v::kCmpAlways);
      d->SetRenderState(RenderState::StencilRef, 3);
      d->SetRenderState(RenderState::StencilPass, v::kStencilReplace);
      gpu.FillRect(0, 0, 32, kSide, kBlue, 0.3f);
      d->SetRenderState(RenderState::StencilEnable, 0);
      const GLuint before = DepthTexture();
      d->Clear(0, nullptr, gfx::kClearZBuffer | (stencilCleared ? gfx::kClearStencil : 0u), 0, 1.0f, 0);
      if (frame > 0) {
        EXPECT_EQ(DepthTexture() != before, stencilCleared);
      }
      // Green where the stencil holds 3, then a second clear and a red
      // quad at depth 0.6 over the right half, which the clear lets through.
      d->SetRenderState(RenderState::StencilEnable, 1);
      d->SetRenderState(RenderState::StencilFunc, v::kCmpEqual);
      d->SetRenderState(RenderState::StencilPass, v::kStencilKeep);
      gpu.FillRect(0, 0, kSide, kSide, kGreen, 0.6f);
      d->SetRenderState(RenderState::StencilEnable, 0);
      const GLuint first = DepthTexture();
      d->Clear(0, nullptr, gfx::kClearZBuffer | gfx::kClearStencil, 0, 1.0f, 0);
      if (frame > 0) {
        EXPECT_EQ(DepthTexture() != first, !stencilCleared);
      }
      gpu.FillRect(32, 0, kSide, kSide, kRed, 0.6f);
      EXPECT_EQ(Off([&](int x, int) {
                  if (x >= 32) return kRed;
                  return stencilCleared ? kBlue : kGreen;
                }),
                "");
      EndFrame();
    }
  }
}

}  // namespace
