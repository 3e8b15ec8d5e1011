// The renderer's render targets on the recording device: sizes, formats
// and depth surfaces of every buffer, one set at a time, the target
// switching with its one-level memory, and the clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;
using Target = CBitmapControler::RenderTarget;

// Turns on the features whose targets are optional. Both tests that use it call it before the
// device is created, so the modes are only remembered at that point and the buffers follow with
// Create().
void EnableEveryFeature(CBitmapControler& bc) {
  bc.m_Settings.permissions.dynamicReflection = true;
  bc.SetGlareMode(1);
  bc.SetReflectMode(1);
  bc.SetShadowMode(2);
  bc.SetSoftShadowMode(1);
  bc.SetEdgeBufferMode(3);
}

TEST(RenderTargets, EveryBufferHasItsSizeFormatAndDepth) {
  RecordRenderer r;
  CBitmapControler& bc = *r.renderer;
  // Switched on before the device exists: made with the device.
  EnableEveryFeature(bc);
  // Without a device there is nothing to allocate from, so switching glare on must leave its
  // target empty.
  EXPECT_EQ(bc.m_GlareTarget.texture, nullptr);
  ASSERT_TRUE(r.Create());
  const gfx::Format back = gfx::Format::X8R8G8B8, argb = gfx::Format::A8R8G8B8;
  // One row per target, held by reference. All of them are square, so a single side is checked
  // against both width and height.
  struct Case {
    const char* name;
    const Target& target;
    uint32_t side;
    gfx::Format format;
    bool depth;
  } cases[] = {
      {"intermediate", bc.m_IntermediateTarget, 1024, back, true},
      {"down 64 a", bc.m_Down64A, 64, argb, false},
      {"down 64 b", bc.m_Down64B, 64, argb, false},
      {"down 128", bc.m_Down128, 128, argb, false},
      {"down 256 a", bc.m_Down256A, 256, argb, false},
      {"down 256 b", bc.m_Down256B, 256, argb, false},
      {"last frame", bc.m_LastFrameTarget, 1024, back, false},
      {"super low", bc.m_SuperLowTarget, 256, argb, false},
      {"glare", bc.m_GlareTarget, 512, argb, true},
      {"glare accumulation", bc.m_GlareAccumulation, 64, argb, false},
      {"reflection", bc.m_ReflectTarget, 256, argb, true},
      {"shadow", bc.m_ShadowTarget, 512, argb, true},
      {"soft shadow", bc.m_SoftShadowTarget, 256, argb, true},
      {"edge (the virtual width)", bc.m_EdgeTarget, 1024, argb, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.target.texture, nullptr) << c.name;
    ASSERT_NE(c.target.surface, nullptr) << c.name;
    gfx::SurfaceDesc d;
    c.target.texture->GetLevelDesc(0, d);
    EXPECT_EQ(d.width, c.side) << c.name;
    EXPECT_EQ(d.height, c.side) << c.name;
    EXPECT_EQ(d.format, c.format) << c.name;
    EXPECT_EQ(d.usage, gfx::kUsageRenderTarget) << c.name;
    EXPECT_EQ(d.pool, gfx::Pool::Default) << c.name;
    EXPECT_EQ(c.target.texture->GetLevelCount(), 1u) << c.name;
    // Has to be an ASSERT: the block below dereferences the depth surface, and a missing one would
    // crash the test instead of failing it.
    ASSERT_EQ(c.target.depth != nullptr, c.depth) << c.name;
    if (c.depth) {
      const gfx::SurfaceDesc dd = c.target.depth->GetDesc();
      EXPECT_EQ(dd.width, c.side) << c.name;
      // Depth surfaces take the format the device was created with, so a fallback there, such as
      // D16, carries over to the targets.
      EXPECT_EQ(dd.format, r.device().Params().autoDepthStencilFormat) << c.name;
    }
  }
  gfx::SurfaceDesc cube;
  ASSERT_NE(bc.EnvironmentCube(), nullptr);
  bc.EnvironmentCube()->GetLevelDesc(0, cube);
  EXPECT_EQ(cube.width, 128u);
  EXPECT_EQ(cube.format, gfx::Format::A1R5G5B5);
  // A cube map has six faces, and the renderer keeps a surface for each so that it can be drawn to
  // separately.
  for (uint32_t f = 0; f < 6; ++f) EXPECT_NE(bc.EnvironmentFace(f), nullptr) << f;
  EXPECT_EQ(bc.BackBufferSurface()->GetDesc().width, 640u);
  ASSERT_NE(bc.BackDepthSurface(), nullptr);
}

TEST(RenderTargets, TheQuadBufferCoversTheUnitSprite) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  gfx::VertexBuffer* vb = r.renderer->QuadVertexBuffer();
  ASSERT_NE(vb, nullptr);
  const gfx::BufferDesc d = vb->GetDesc();
  // Four vertices of 56 bytes. 0x4C4 is a pre-transformed position (16 bytes), diffuse and
  // specular (4 each) and four texture coordinate pairs (32).
  EXPECT_EQ(d.length, 224u);
  EXPECT_EQ(d.fvf, 0x4C4u);
  EXPECT_EQ(d.pool, gfx::Pool::Managed);
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, gfx::kLockReadOnly), gfx::kOk);
  const QuadVertex* q = static_cast<const QuadVertex*>(data);
  EXPECT_EQ(q[3].x, 256.0f);
  EXPECT_EQ(q[3].y, 256.0f);
  // Texture coordinates are shifted by half a texel of a 256 texture, 0.5 / 256 = 1 / 512, because
  // Direct3D 9 style rasterising puts pixel centres on whole coordinates. Without the shift a
  // one-to-one copy would blur.
  EXPECT_FLOAT_EQ(q[0].u0, 1.0f / 512.0f);
  EXPECT_FLOAT_EQ(q[3].v0, 1.0f + 1.0f / 512.0f);
  EXPECT_EQ(q[1].diffuse, 0xFFFFFFFFu);
  vb->Unlock();
}

TEST(RenderTargets, OneSetOfBuffersAtATime) {
  RecordRenderer r;
  CBitmapControler& bc = *r.renderer;
  EnableEveryFeature(bc);
  ASSERT_TRUE(r.Create());
  // Counts are compared with this baseline and not with fixed totals, since the counter also
  // covers objects that are not the renderer's buffers.
  const size_t live = gfx::record::LiveDefaultPoolObjects();
  // The first set's intermediate texture, kept alive by us alone after a
  // second creation.
  gfx::Texture* first = bc.m_IntermediateTarget.texture;
  first->AddRef();
  bc.CreateBuffers();
  // The one extra object is the old texture held by the test. Its count of 1 shows that the
  // renderer dropped all its references, surface included, before making the new set.
  EXPECT_EQ(gfx::record::LiveDefaultPoolObjects(), live + 1);
  EXPECT_EQ(first->RefCount(), 1u);
  first->Release();
  EXPECT_EQ(gfx::record::LiveDefaultPoolObjects(), live);
  // A feature switched on and off again and again holds one buffer at most.
  for (int i = 0; i < 3; ++i) {
    bc.SetReflectMode(0);
    EXPECT_EQ(bc.m_ReflectTarget.texture, nullptr);
    // Two objects go: the reflection's colour texture and its depth surface.
    EXPECT_EQ(gfx::record::LiveDefaultPoolObjects(), live - 2);
    bc.SetReflectMode(1);
    EXPECT_EQ(gfx::record::LiveDefaultPoolObjects(), live);
  }
  // The renderer's own: 15 target textures (the intermediate colour and its
  // spare), 6 depth surfaces and the cube.
  bc.ReleaseBuffers();
  EXPECT_EQ(gfx::record::LiveDefaultPoolObjects(), live - 22);
}

TEST(RenderTargets, SelectAndPopRememberOneLevel) {
  RecordRenderer r;
  CBitmapControler& bc = *r.renderer;
  ASSERT_TRUE(r.Create());
  auto& d = r.device();
  // Makes the intermediate target the current one, so that the next selection has something known
  // to remember. The calls are then cleared to leave only what that selection does.
  bc.SelectRenderTarget(CBitmapControler::TARGET_INTERMEDIATE, 0, 0);
  d.ClearCalls();
  // The super-low target has no depth surface: the bound one stays, and a
  // depth clear clears it.
  EXPECT_EQ(bc.SelectRenderTarget(CBitmapControler::TARGET_SUPERLOW, 1, 1, 0x123456), 1);
  EXPECT_EQ(d.CountCalls("SetDepthStencilSurface"), 0u);
  // 0x3 is colour (1) plus depth (2). Both are cleared in one call with the colour given as the
  // last argument.
  EXPECT_EQ(d.CallsStartingWith("Clear("), (std::vector<std::string>{"Clear(0, 0x3, 0x123456, 1, 0)"}));
  EXPECT_EQ(bc.CurrentTarget(), bc.m_SuperLowTarget.surface);
  // Reports the selected target's own depth surface, here none, even though the device still has
  // the intermediate one bound.
  EXPECT_EQ(bc.CurrentDepth(), nullptr);
  // Pop: back to the intermediate target and its depth, with the render
  // viewport; a second pop swaps back again.
  bc.PopRenderTarget();
  EXPECT_EQ(bc.CurrentTarget(), bc.m_IntermediateTarget.surface);
  EXPECT_EQ(bc.CurrentDepth(), bc.m_IntermediateTarget.depth);
  gfx::Viewport vp;
  d.GetViewport(vp);
  // The viewport is part of what a pop restores. It is the 640 by 480 render area, not the 1024
  // square of the texture behind it.
  EXPECT_EQ(vp.width, 640u);
  EXPECT_EQ(vp.height, 480u);
  bc.PopRenderTarget();
  EXPECT_EQ(bc.CurrentTarget(), bc.m_SuperLowTarget.surface);
  d.GetViewport(vp);
  EXPECT_EQ(vp.width, 256u);
  // Kinds outside the table do nothing.
  d.ClearCalls();
  // An unknown kind is turned down before the device is touched, so even the requested clears do
  // not happen and the bound target stays.
  EXPECT_EQ(bc.SelectRenderTarget(8, 1, 1), 0);
  EXPECT_EQ(bc.SelectRenderTarget(-1, 1, 1), 0);
  EXPECT_TRUE(d.Calls().empty());
}

TEST(RenderTargets, ClearFlagsFollowTheStencilShadowState) {
  // The flags add up: colour 1, depth 2, stencil 4. With the shadow state on, the stencil is
  // cleared even if neither colour nor depth is asked for, which is the 0x4 row.
  struct Case {
    int32_t colour, depth, shadow;
    const char* call;  // null: no clear reaches the device
  } cases[] = {
      {1, 1, 0, "Clear(0, 0x3, 0x0, 1, 0)"}, {1, 0, 0, "Clear(0, 0x1, 0x0, 1, 0)"},
      {0, 1, 0, "Clear(0, 0x2, 0x0, 1, 0)"}, {0, 0, 0, nullptr},
      {1, 0, 1, "Clear(0, 0x5, 0x0, 1, 0)"}, {0, 0, 1, "Clear(0, 0x4, 0x0, 1, 0)"},
  };
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  for (const Case& c : cases) {
    r.renderer->m_ShadowState = c.shadow;
    r.device().ClearCalls();
    // Returns 0 in the row where no clear is sent as well, so the result does not tell whether the
    // device was called.
    EXPECT_EQ(r.renderer->Clear(c.colour, c.depth, 0), 0);
    const std::vector<std::string> calls = r.device().CallsStartingWith("Clear(");
    if (c.call) {
      EXPECT_EQ(calls, (std::vector<std::string>{c.call})) << c.colour << c.depth << c.shadow;
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
  // -1 stands for the back colour; a late frame clears nothing.
  r.renderer->m_ShadowState = 0;
  r.renderer->SetBackColor(1.0f, 0.0f, 0.0f, 1.0f);
  r.device().ClearCalls();
  // The colour is left out here, which selects the back colour. Full red arrives as 0xFF0000,
  // without the alpha that was set.
  r.renderer->Clear(1, 0);
  EXPECT_EQ(r.device().Calls().back(), "Clear(0, 0x1, 0xFF0000, 1, 0)");
  r.context.m_LateFrame = true;
  r.device().ClearCalls();
  // The result 1 sets a skipped late frame apart from the 0 of the cases above.
  EXPECT_EQ(r.renderer->Clear(1, 1), 1);
  EXPECT_TRUE(r.device().Calls().empty());
}

TEST(RenderTargets, ClearSurfaceLeavesTheBoundTargetAndViewport) {
  RecordRenderer r;
  CBitmapControler& bc = *r.renderer;
  ASSERT_TRUE(r.Create());
  bc.SelectRenderTarget(CBitmapControler::TARGET_INTERMEDIATE, 0, 0);
  bc.SaveLastFrame();
  ASSERT_TRUE(bc.IsLastFrameValid());
  // Wiping the saved picture must also mark it invalid, or later code would take a blank surface
  // for the last frame.
  bc.ClearSurface(bc.m_LastFrameTarget.surface);
  EXPECT_FALSE(bc.IsLastFrameValid());
  gfx::Surface* bound = nullptr;
  r.device().GetRenderTarget(0, &bound);
  EXPECT_EQ(bound, bc.m_IntermediateTarget.surface);
  // GetRenderTarget hands out a reference of its own, which has to be given back.
  bound->Release();
  gfx::Viewport vp;
  r.device().GetViewport(vp);
  // Binding a render target resets the viewport to the whole surface in Direct3D 9, which would be
  // 1024 here. 640 shows that the old viewport was put back.
  EXPECT_EQ(vp.width, 640u);
  EXPECT_EQ(bc.CurrentTarget(), bc.m_IntermediateTarget.surface);
}

TEST(RenderTargets, FrameBufferWidthTypes) {
  const int32_t widths[][2] = {{640, 0}, {800, 1}, {1024, 2}, {1280, 3}};
  for (const auto& w : widths) EXPECT_EQ(CBitmapControler::GetFrameBufferWidthTypeFromResolution(w[0]), w[1]);
  // Widths are matched exactly: 1152 lies between two known ones and is not rounded to either, but
  // ends the program.
  EXPECT_EXIT(CBitmapControler::GetFrameBufferWidthTypeFromResolution(1152), ::testing::ExitedWithCode(3), "");
}

TEST(RenderTargets, AFailedBufferEndsTheProgramButTheCubeOnlyReports) {
  {
    RecordRenderer r;
    ASSERT_TRUE(r.Create());
    // The device already has a cube from Create(). After the failing call the renderer must hold
    // null, not the earlier cube.
    r.device().FailCalls("CreateCubeTexture", gfx::kOutOfVideoMemory);
    r.renderer->CreateEnvMapBuffer();
    EXPECT_EQ(r.renderer->EnvironmentCube(), nullptr);
    EXPECT_NE(r.Log().find("CreateEnvMapBuffer Failed (maybe not Enough VRAM)"), std::string::npos);
  }
  // The renderer (and its game folder) is made outside the ending child,
  // so that the folder goes with this process, not with the child's end.
  const struct {
    const char* failing;
    // A pointer to the member function lets one loop drive different creation steps, each paired
    // with the device call that is made to fail.
    void (CBitmapControler::*create)();
  } ending[] = {{"CreateDepthStencilSurface", &CBitmapControler::CreateIntermediateBuffer},
                {"CreateTexture", &CBitmapControler::CreateGlareBuffer}};
  for (const auto& c : ending) {
    RecordRenderer r;
    ASSERT_TRUE(r.Create());
    // The failure is switched on inside the statement, so it affects the child's copy of the
    // device only and the parent tears its renderer down normally.
    EXPECT_EXIT(
        {
          r.device().FailCalls(c.failing, gfx::kOutOfVideoMemory);
          (r.renderer.get()->*c.create)();
        },
        ::testing::ExitedWithCode(3), "")
        << c.failing;
  }
}

}  // namespace
