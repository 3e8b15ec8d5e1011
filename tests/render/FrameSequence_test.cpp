// The renderer's side of a frame on the recording device: the target
// switches and copies in their order, late frames that update without
// drawing, the afterimage and flash, the glare kernel, the narrowed
// full-screen picture, the raster effect and the two compositions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "render/RendererResources.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::VerticesOf;

using kelvo_test::RecordRenderer;
using Calls = std::vector<std::string>;
using gfx::record::LabelOf;

// The renderer's calls of one engine frame, nothing drawn by objects.
void Frame(CBitmapControler& bc) {
  // The calls keep the order of an engine frame: both compositions come before End3DScene, which
  // copies the intermediate target to the back buffer, and DrawStats comes after it. With their
  // modes off the compositions draw nothing, so the same sequence serves every test here.
  bc.Update();
  bc.BeginScene();
  bc.ComposeEdge();
  bc.ComposeSoftShadow();
  bc.End3DScene(1);
  bc.DrawStats();
  bc.EndScene();
  bc.Present();
}

// Filters the recorded calls without changing their order. `rfind(p, 0)` can match only at
// position 0, which makes it a prefix test: "SetDepthStencil" keeps SetDepthStencilSurface. The
// break stops a call that matches two prefixes from being listed twice.
Calls Only(const Calls& calls, const std::vector<std::string>& prefixes) {
  Calls out;
  for (const std::string& c : calls)
    for (const std::string& p : prefixes)
      if (c.rfind(p, 0) == 0) {
        out.push_back(c);
        break;
      }
  return out;
}

// Tells draws apart by vertex size alone, so it separates the TLVertex passes from the QuadVertex
// ones only as long as the two structures differ in size.
size_t DrawsOfStride(const RecordRenderer& r, uint32_t stride) {
  size_t n = 0;
  for (const auto& d : r.device().Draws()) n += d.stride == stride ? 1 : 0;
  return n;
}

TEST(FrameSequence, TargetsAndCopiesInTheirOrder) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  CBitmapControler& bc = *r.renderer;
  Frame(bc);
  const std::string intermediate = LabelOf(bc.m_IntermediateTarget.surface);
  const std::string back = LabelOf(bc.BackBufferSurface());
  const std::string last = LabelOf(bc.m_LastFrameTarget.surface);
  // The small target is bound and cleared before the intermediate one, and the frame ends with the
  // back buffer and its own depth surface bound, so that what is drawn after the 3D picture lands
  // on the back buffer and not in the intermediate target.
  const Calls expected = {
      "BeginScene()",
      "SetRenderTarget(0, " + LabelOf(bc.m_SuperLowTarget.surface) + ")",
      "Clear(0, 0x3, 0x0, 1, 0)",
      "SetRenderTarget(0, " + intermediate + ")",
      "SetDepthStencilSurface(" + LabelOf(bc.m_IntermediateTarget.depth) + ")",
      "Clear(0, 0x3, 0x0, 1, 0)",
      "SetRenderTarget(0, " + intermediate + ")",
      "SetDepthStencilSurface(" + LabelOf(bc.m_IntermediateTarget.depth) + ")",
      // Without the raster-effect shader the picture is stretched.
      "StretchRect(" + intermediate + ", (0, 0, 640, 480), " + back + ", (0, 0, 640, 480), 2)",
      // The first frame is always captured.
      "StretchRect(" + back + ", (0, 0, 640, 480), " + last + ", (0, 0, 640, 480), 0)",
      "SetRenderTarget(0, " + back + ")",
      "SetDepthStencilSurface(" + LabelOf(bc.BackDepthSurface()) + ")",
      "EndScene()",
      "Present()",
  };
  // Render states, textures and the like are filtered out first: the comparison is exact in order
  // and number, but only for target switches, clears and copies.
  EXPECT_EQ(Only(r.device().Calls(), {"BeginScene", "EndScene", "Present", "SetRenderTarget", "SetDepthStencil",
                                      "Clear", "StretchRect"}),
            expected);
  EXPECT_TRUE(bc.IsLastFrameValid());
  // The next frame captures again (blur off, state not 3).
  r.device().ClearCalls();
  Frame(bc);
  // The label after the parenthesis is the source of the copy, so the copy from the intermediate
  // target to the back buffer is not counted, only the capture.
  EXPECT_EQ(r.device().CountCalls("StretchRect(" + back), 1u);
}

TEST(FrameSequence, ALateFrameUpdatesWithoutDrawing) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  CBitmapControler& bc = *r.renderer;
  // Glare, soft shadow and flash are all switched on, so a late frame has something to suppress.
  // The frame in time that follows also gives the flash a captured last frame.
  bc.SetGlareMode(1);
  bc.SetSoftShadowMode(1);
  bc.StartBlur(3, 30, 0xFFFF0000u, 1);
  Frame(bc);
  r.device().ClearCalls();
  r.context.m_LateFrame = true;
  const int32_t left = bc.m_FlashFramesLeft;
  const int32_t presents = bc.m_PresentCounter;
  Frame(bc);
  // The flash and the present counter go on in a late frame, so effects keep their length in
  // frames even when pictures are dropped.
  EXPECT_EQ(bc.m_FlashFramesLeft, left - 1);
  EXPECT_EQ(bc.m_PresentCounter, presents + 1);
  // The message is evaluated only when the check fails, that is when there is at least one call,
  // so `front()` never runs on an empty list.
  EXPECT_TRUE(r.device().Calls().empty()) << r.device().Calls().front();
  EXPECT_EQ(bc.DrawStats(), 1);
  EXPECT_EQ(bc.Clear(1, 1), 1);
  EXPECT_EQ(bc.DrawRasterEffect(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, nullptr), -1);
  // The next frame in time draws again.
  r.context.m_LateFrame = false;
  Frame(bc);
  // The calls were last cleared before the late frame, so a count of one covers both frames: none
  // from the late one, one from this.
  EXPECT_EQ(r.device().CountCalls("BeginScene"), 1u);
  EXPECT_EQ(r.device().CountCalls("Present"), 1u);
}

TEST(FrameSequence, TheFlashFadesAndIsNotCaptured) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  CBitmapControler& bc = *r.renderer;
  bc.StartBlur(3, 30, 0xFFFF0000u, 1);
  // No captured frame yet: nothing is blended, the frame is captured.
  Frame(bc);
  EXPECT_EQ(DrawsOfStride(r, 56), 0u);
  EXPECT_TRUE(bc.IsLastFrameValid());
  const std::string capture = "StretchRect(" + LabelOf(bc.BackBufferSurface());
  for (int frame = 2; frame <= 3; ++frame) {
    // ClearCalls empties the recorded draws as well, which is why `Draws()[0]` below is this
    // frame's first draw.
    r.device().ClearCalls();
    Frame(bc);
    ASSERT_EQ(DrawsOfStride(r, 56), 1u);
    const auto q = VerticesOf<QuadVertex>(r.device().Draws()[0]);
    // The first frame already used up one of the 30 although it blended nothing. Frame 2 gives 255
    // * 28 / 30 = 238, and frame 3 gives 255 * 27 / 30 = 229, the half cut off by the integer
    // division.
    const uint32_t red = 255u * static_cast<uint32_t>(30 - frame) / 30u;
    EXPECT_EQ(q[0].diffuse, 0xFF000000u | (red << 16)) << frame;
    // A capture here would put the flash's own colour into the picture it is blended with in the
    // next frame.
    EXPECT_EQ(r.device().CountCalls(capture), 0u);
  }
  const Calls blend = r.device().CallsStartingWith("SetRenderState(DestBlend");
  ASSERT_FALSE(blend.empty());
  EXPECT_EQ(blend.front(), "SetRenderState(DestBlend, 2)");  // one: additive
}

TEST(FrameSequence, AfterimageQuads) {
  // State 1 covers the render area exactly. State 2 reaches 32 pixels past the left and right
  // edges and 24 past the top, 5% of 640 and 480, so its right edge is at 640 + 32 = 672 while the
  // texture coordinates of that corner stay the same.
  struct Case {
    int32_t state;
    float x0, y0;
    uint32_t diffuse;
  } cases[] = {{1, 0, 0, 0xC0FFFFFFu}, {2, -32, -24, 0x80FFFFFFu}};
  for (const Case& c : cases) {
    RecordRenderer r;
    ASSERT_TRUE(r.Create());
    r.renderer->SetBlurMode(c.state, 1);
    // This frame only provides the capture; the afterimage is first drawn in the next one.
    Frame(*r.renderer);
    r.device().ClearCalls();
    Frame(*r.renderer);
    ASSERT_EQ(DrawsOfStride(r, 56), 1u) << c.state;
    const auto q = VerticesOf<QuadVertex>(r.device().Draws()[0]);
    EXPECT_EQ(q[0].x, c.x0);
    EXPECT_EQ(q[0].y, c.y0);
    EXPECT_EQ(q[3].x, 640 - c.x0);
    EXPECT_EQ(q[0].diffuse, c.diffuse);
    EXPECT_FLOAT_EQ(q[3].u0, 640.0f / 1024.0f + 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ(q[3].v0, 480.0f / 1024.0f + 1.0f / 2048.0f);
  }
}

TEST(FrameSequence, GlareKernelTaps) {
  // Three filter passes, the taps, the running blend and the step that
  // lets it fade to nothing (TLVertex), and the quad over the scene
  // (QuadVertex).
  for (const auto& [stride, taps] : {std::pair{1, 6u}, std::pair{2, 14u}}) {
    RecordRenderer r;
    r.renderer->m_Settings.sizes.glareOpaqueStride = stride;
    ASSERT_TRUE(r.Create());
    r.renderer->SetGlareMode(1);
    r.device().ClearCalls();
    // The glare is made inside End3DScene, so no whole frame is needed. The TLVertex draws come to
    // 3 + 6 + 2 = 11 for stride 1 and 3 + 14 + 2 = 19 for stride 2.
    r.renderer->End3DScene(1);
    EXPECT_EQ(DrawsOfStride(r, sizeof(TLVertex)), 3u + taps + 2u) << stride;
    EXPECT_EQ(DrawsOfStride(r, sizeof(QuadVertex)), 1u) << stride;
  }
}

TEST(FrameSequence, TheFullScreenPictureIsNarrowedByTheAspectType) {
  for (bool fullScreen : {true, false}) {
    RecordRenderer r;
    r.renderer->m_Settings.fullScreen = fullScreen;
    ASSERT_TRUE(r.Create());
    r.renderer->m_AspectRatioType = 1;
    r.device().ClearCalls();
    Frame(*r.renderer);
    // The narrowed picture is 586 - 53 = 533 pixels wide, leaving 53 black columns on the left and
    // 54 on the right. In a window the aspect type changes nothing.
    const std::string dest = fullScreen ? "(53, 0, 586, 480)" : "(0, 0, 640, 480)";
    EXPECT_EQ(r.device().CountCalls("StretchRect(" + LabelOf(r.renderer->m_IntermediateTarget.surface) +
                                    ", (0, 0, 640, 480), " + LabelOf(r.renderer->BackBufferSurface()) + ", " + dest),
              1u)
        << fullScreen;
    // Black bars: the back buffer is cleared first.
    EXPECT_EQ(r.device().CountCalls("Clear(0, 0x1, 0x0, 1, 0)"), fullScreen ? 1u : 0u);
  }
}

// The raster-effect shader as a resource: the final copy draws instead of
// stretching.
class DiffuseBiasShader : public IRendererResources {
 public:
  // The returned pointer is only a token for "found": GetPixelShader below ignores it and hands
  // out `shader`. Every other kind or name gets null, so no other shader is found through this
  // class.
  CResource* GetResource(int kind, const char* name) override {
    return kind == kResourceKindPixelShader && std::strcmp(name, "noop_diffusebias") == 0
               ? reinterpret_cast<CResource*>(this)
               : nullptr;
  }
  gfx::VertexShader* GetVertexShader(CResource*) override { return nullptr; }
  gfx::PixelShader* GetPixelShader(CResource*) override { return shader; }
  gfx::BaseTexture* GetTexture(CResource*) override { return nullptr; }
  bool SetShaderConstant(CResource*, const char*, const float*) override { return false; }
  gfx::PixelShader* shader = nullptr;
};

TEST(FrameSequence, TheRasterEffectDrawsTheFinalCopy) {
  RecordRenderer r;
  DiffuseBiasShader resources;
  g_pRendererResources = &resources;
  ASSERT_TRUE(r.Create());
  d3dx::ShaderProgram program;
  program.stage = d3dx::ShaderStage::Pixel;
  // Until this call GetPixelShader returns null, as the shader is made only after the renderer.
  ASSERT_EQ(r.device().CreatePixelShader(program, &resources.shader), gfx::kOk);
  CBitmapControler& bc = *r.renderer;
  Frame(bc);
  r.device().ClearCalls();
  // The frame before has made the last frame valid, so with 0 nothing is captured and the final
  // copy is the only draw.
  bc.End3DScene(0);
  ASSERT_EQ(r.device().Draws().size(), 1u);
  auto q = VerticesOf<TLVertex>(r.device().Draws()[0]);
  EXPECT_EQ(r.device().Draws()[0].pixelShader, LabelOf(resources.shader));
  EXPECT_EQ(q[0].diffuse, 0xFFFFFFFFu);  // the colour bias, white
  EXPECT_FLOAT_EQ(q[0].u0, 0.5f / 1024.0f);
  // Both ends are half a texel in, and 640 texels fall on 640 pixels, so the picture is copied
  // without scaling.
  EXPECT_FLOAT_EQ(q[3].u0, 640.5f / 1024.0f);
  EXPECT_EQ(q[3].x, 640.0f);
  EXPECT_EQ(r.device().CountCalls("StretchRect"), 0u);

  // The distortion: two strips sheared about the middle line.
  bc.m_RasterEffect.Start(1, 60, 1.0f, 0, 0, 0);
  bc.Update();
  r.device().ClearCalls();
  bc.End3DScene(0);
  ASSERT_EQ(r.device().Draws().size(), 2u);
  const auto upper = VerticesOf<TLVertex>(r.device().Draws()[0]);
  const auto lower = VerticesOf<TLVertex>(r.device().Draws()[1]);
  const float half = 1.0f / 2048.0f;
  // The shift is a whole texture width to the left at the top edge, nothing at the middle line (y
  // = 240) and a whole width to the right at the bottom. The top right corner is at 0.625 - 1 =
  // -0.375 plus the half texel, outside 0 to 1, hence the wrap addressing checked below.
  EXPECT_FLOAT_EQ(upper[0].u0, half - 1.0f);
  EXPECT_FLOAT_EQ(upper[1].u0, half - 1.0f + 640.0f / 1024.0f);
  EXPECT_FLOAT_EQ(upper[2].u0, half);
  EXPECT_EQ(upper[2].y, 240.0f);
  EXPECT_FLOAT_EQ(upper[2].v0, half + 480.0f / 2048.0f);
  EXPECT_FLOAT_EQ(lower[2].u0, half + 1.0f);
  EXPECT_FLOAT_EQ(lower[3].v0, half + 480.0f / 1024.0f);
  EXPECT_EQ(r.device().CountCalls("SetSamplerState(0, AddressU, 1)"), 1u);  // wrap
  resources.shader->Release();
  g_pRendererResources = nullptr;
}

TEST(FrameSequence, CompositionsRunOnlyInTheirModes) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  CBitmapControler& bc = *r.renderer;
  bc.ComposeEdge();
  bc.ComposeSoftShadow();
  EXPECT_TRUE(r.device().Draws().empty());
  bc.SetEdgeBufferMode(3);
  for (int32_t mode : {0, 1, 2}) {
    bc.SetEdgeDrawingMode(mode);
    r.device().ClearCalls();
    bc.ComposeEdge();
    // Only mode 1 takes a second pass. The first compares with the neighbours one texel to the
    // right and below (1.5 texels at the corner), the second with those to the left and above
    // (-0.5 texels).
    ASSERT_EQ(r.device().Draws().size(), mode == 1 ? 2u : 1u) << mode;
    const auto q = VerticesOf<TLVertex>(r.device().Draws()[0]);
    EXPECT_FLOAT_EQ(q[0].u0, 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ(q[0].u1, 1.0f / 2048.0f + 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(q[0].v2, 1.0f / 2048.0f + 1.0f / 1024.0f);
    if (mode == 1) {
      const auto second = VerticesOf<TLVertex>(r.device().Draws()[1]);
      EXPECT_FLOAT_EQ(second[0].u1, 1.0f / 2048.0f - 1.0f / 1024.0f);
      EXPECT_FLOAT_EQ(second[0].v2, 1.0f / 2048.0f - 1.0f / 1024.0f);
    }
  }
  bc.SetSoftShadowMode(1);
  r.device().ClearCalls();
  bc.ComposeSoftShadow();
  // Two filter passes, then the multiply over the render area.
  ASSERT_EQ(r.device().Draws().size(), 3u);
  EXPECT_EQ(VerticesOf<TLVertex>(r.device().Draws()[0])[3].x, 64.0f);
  EXPECT_FLOAT_EQ(VerticesOf<TLVertex>(r.device().Draws()[0])[0].u1, 2.0f / 256.0f);
  EXPECT_EQ(VerticesOf<TLVertex>(r.device().Draws()[2])[3].x, 640.0f);
  // The last source blend set belongs to the multiply; 9 is Direct3D's destination colour factor.
  EXPECT_EQ(r.device().CallsStartingWith("SetRenderState(SrcBlend").back(), "SetRenderState(SrcBlend, 9)");
}

TEST(FrameSequence, AnInvalidFilterSizeEndsTheProgram) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  // Whether a size is valid depends on the first argument: 6 is refused with 0, and 1 with 2. Each
  // call runs in a child process, so its exit leaves this renderer usable for the next check.
  EXPECT_EXIT(r.renderer->ExecutePostProcess(0, r.renderer->m_Down64A.texture, r.renderer->m_Down64B.surface, 6, 1, 1),
              ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(r.renderer->ExecutePostProcess(2, r.renderer->m_Down64A.texture, r.renderer->m_Down64B.surface, 1, 1, 1),
              ::testing::ExitedWithCode(3), "");
}

TEST(FrameSequence, VideoMemoryIsReadAfterTheFirstSixtyFrames) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  // Present alone moves the count, no scene is needed. After 60 calls the value is still 0, and
  // the 61st fills it in.
  for (int i = 0; i < 60; ++i) r.renderer->Present();
  EXPECT_EQ(r.renderer->GetFreeVideoMemory(), 0);
  r.renderer->Present();
  EXPECT_EQ(r.renderer->GetFreeVideoMemory(), 256 * 1024);
}

}  // namespace
