// What the OpenGL device tells a caller that leaves out pixels a later
// opaque draw covers: which calls could have kept what was under them
// (SeeThroughCount), and the depth a depth surface holds since its clear.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using gfx::RenderState;
using kelvo_test::GfxTestDevice;

// Compares the device's see-through count before and after single calls, and asks a depth surface
// which depth it still holds after clears and draws. The fixture keeps references to the back
// buffer and its depth surface, so a test can bind something else and then return to them.
// Lighting is off throughout. The cases share one device, so each puts back the states and
// bindings it changes.
class GfxSeeThroughGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
    d->SetRenderState(RenderState::Lighting, 0);
    d->GetRenderTarget(0, &back);
    d->GetDepthStencilSurface(&depth);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped early, and then both pointers are still null.
    if (back) back->Release();
    if (depth) depth->Release();
  }

  GfxTestDevice gpu;
  gfx::Device* d = nullptr;
  gfx::Surface* back = nullptr;
  gfx::Surface* depth = nullptr;
};

TEST_F(GfxSeeThroughGl, OnlyCallsThatCanKeepWhatWasUnderACoveredPixelCount) {
  gfx::Surface* other = nullptr;
  ASSERT_EQ(d->CreateRenderTarget(64, 64, gfx::Format::X8R8G8B8, 0, 0, false, &other), gfx::kOk);
  // Sets one state for the length of a call and then restores the value it had. Calls can be
  // nested: the inner state is restored first, and the next case starts from the same states.
  auto with = [&](RenderState s, uint32_t value, const std::function<void()>& call) {
    uint32_t was = 0;
    d->GetRenderState(s, was);
    d->SetRenderState(s, value);
    call();
    d->SetRenderState(s, was);
  };
  auto draw = [&] { gpu.FillRect(8, 8, 40, 40, 0xFF00FF00u, 0.5f); };
  const gfx::Rect r{0, 0, 32, 32};
  struct Case {
    const char* name;
    std::function<void()> call;
    // True when the call must move the count.
    bool counts;
  } cases[] = {
      {"an opaque draw with depth", draw, false},
      {"a blended draw without depth writes", [&] {
         with(RenderState::ZWriteEnable, 0, [&] { with(RenderState::AlphaBlendEnable, 1, draw); });
       }, false},
      {"a blended draw with the depth test off", [&] {
         with(RenderState::ZEnable, 0, [&] { with(RenderState::AlphaBlendEnable, 1, draw); });
       }, false},
      {"a clear of colour and depth", [&] { d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0, 0.5f, 0); },
       false},
      {"a depth clear to the far plane", [&] { d->Clear(0, nullptr, gfx::kClearZBuffer, 0, 1.0f, 0); }, false},
      {"the same target bound again", [&] { d->SetRenderTarget(0, back); }, false},
      {"a blended draw with depth writes", [&] { with(RenderState::AlphaBlendEnable, 1, draw); }, true},
      {"a depth-only draw", [&] { with(RenderState::ColorWriteEnable, 0, draw); }, true},
      {"a draw leaving out alpha", [&] { with(RenderState::ColorWriteEnable, 7, draw); }, true},
      {"a depth clear nearer than the far plane", [&] { d->Clear(0, nullptr, gfx::kClearZBuffer, 0, 0.5f, 0); },
       true},
      {"a copy", [&] { d->StretchRect(back, &r, other, &r, gfx::value::kFilterNone); }, true},
      {"another target", [&] {
         // Switches away and back, so that later cases draw into the back buffer again. The count
         // is compared only after both calls.
         d->SetRenderTarget(0, other);
         d->SetRenderTarget(0, back);
       }, true},
      {"another depth surface", [&] {
         // The same round trip for depth; the surface must be bound again because later tests of
         // the count draw with it.
         d->SetDepthStencilSurface(nullptr);
         d->SetDepthStencilSurface(depth);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = d->SeeThroughCount();
    c.call();
    // Only a change is checked, not its size, since one case may make several calls that count.
    EXPECT_EQ(d->SeeThroughCount() != before, c.counts);
  }
  other->Release();
}

// HeldDepth succeeds only while the whole rectangle is known to hold one depth, which it then
// stores in held. The steps build on each other: full clear, draw without depth writes, draw with
// them, partial clear.
TEST_F(GfxSeeThroughGl, ADepthSurfaceHoldsItsClearedDepthUntilADrawWritesDepth) {
  const gfx::Rect all{0, 0, 64, 64}, part{0, 0, 16, 16};
  float held = 0.0f;
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0, 1.0f, 0);
  ASSERT_TRUE(depth->HeldDepth(all, held));
  EXPECT_EQ(held, 1.0f);
  // Drawn without depth writes, the depth stays known.
  d->SetRenderState(RenderState::ZWriteEnable, 0);
  gpu.FillRect(8, 8, 40, 40, 0xFF00FF00u, 0.5f);
  d->SetRenderState(RenderState::ZWriteEnable, 1);
  EXPECT_TRUE(depth->HeldDepth(all, held));
  // The same draw, now writing depth 0.5 over part of the cleared 1.0, so no single depth holds
  // for the full rectangle.
  gpu.FillRect(8, 8, 40, 40, 0xFF00FF00u, 0.5f);
  EXPECT_FALSE(depth->HeldDepth(all, held));
  // Cleared in part: known only there.
  const gfx::Rect corner{0, 0, 16, 16};
  // The count of 1 limits the clear to this corner, which is the same area as part. Outside it the
  // drawn depth remains, so all stays unknown.
  d->Clear(1, &corner, gfx::kClearZBuffer, 0, 1.0f, 0);
  EXPECT_TRUE(depth->HeldDepth(part, held));
  EXPECT_FALSE(depth->HeldDepth(all, held));
  // A colour target holds no depth.
  EXPECT_FALSE(back->HeldDepth(part, held));
}

}  // namespace
