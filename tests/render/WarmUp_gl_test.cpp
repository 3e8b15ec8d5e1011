// Draws made between BeginWarmUp and EndWarmUp (a level's load drawing its
// first frame's meshes ahead) reach no target anybody sees, and every
// binding of the device and the renderer comes back as it was.
#include <gtest/gtest.h>

#include "render/BitmapControler.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The back colour's grey, as the back buffer holds it.
uint32_t Grey() {
  const uint32_t c = static_cast<uint32_t>(0.5f * 255.0f);
  return c << 16 | c << 8 | c;
}

TEST(WarmUpGl, DrawsInBetweenReachNoTargetAndTheBindingsComeBack) {
  kelvo_test::GlRenderer gl;
  ASSERT_TRUE(gl.Start("warm-up test", kWidth, kHeight));
  CBitmapControler& r = *gl.renderer;
  gfx::Device* device = r.GetDevice();
  for (int round = 0; round < 2; ++round) {  // the second time with the target made
    r.SetBackColor(0.5f, 0.5f, 0.5f, 1.0f);  // grey: red or an added green would show
    r.BeginScene();
    gfx::Surface *target = nullptr, *depth = nullptr;
    device->GetRenderTarget(0, &target);
    device->GetDepthStencilSurface(&depth);
    gfx::Surface* current = r.CurrentTarget();
    gfx::Surface* currentDepth = r.CurrentDepth();
    gfx::Viewport narrow;
    narrow.x = 10, narrow.y = 20, narrow.width = 300, narrow.height = 200;
    device->SetViewport(narrow);

    ASSERT_TRUE(r.BeginWarmUp()) << round;
    EXPECT_TRUE(r.IsWarmingUp());
    EXPECT_FALSE(r.BeginWarmUp()) << "one at a time";
    EXPECT_NE(r.CurrentTarget(), current);
    r.FillRect(0, 0, 1024, 768, 1.0f, 1.0f, 0.0f, 0.0f);  // red over everything
    r.WarmUpArrivalFlash();  // and the green flash over the last frame
    r.EndWarmUp();
    r.EndWarmUp();  // a second end changes nothing
    EXPECT_FALSE(r.IsWarmingUp());

    gfx::Surface *targetAfter = nullptr, *depthAfter = nullptr;
    device->GetRenderTarget(0, &targetAfter);
    device->GetDepthStencilSurface(&depthAfter);
    EXPECT_EQ(targetAfter, target);
    EXPECT_EQ(depthAfter, depth);
    EXPECT_EQ(r.CurrentTarget(), current);
    EXPECT_EQ(r.CurrentDepth(), currentDepth);
    gfx::Viewport kept;
    ASSERT_TRUE(gfx::Succeeded(device->GetViewport(kept)));
    EXPECT_EQ(kept.x, 10u);
    EXPECT_EQ(kept.y, 20u);
    EXPECT_EQ(kept.width, 300u);
    EXPECT_EQ(kept.height, 200u);
    for (gfx::Surface* s : {target, depth, targetAfter, depthAfter})
      if (s) s->Release();

    r.End3DScene();
    r.EndScene();
    ASSERT_TRUE(r.Present());
    for (const auto& [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}, {5, 5}})
      EXPECT_EQ(gl.Pixel(x, y) & 0xFFFFFF, Grey()) << "no red or green at " << x << ", " << y << " in round " << round;
  }
}

}  // namespace
