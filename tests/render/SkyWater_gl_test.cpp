// The sky box's environment cube and the water's clip plane on the OpenGL
// device, headless: each cube face read back after the sky box filled it,
// a mirrored quad cut at the water line with and without a vertex shader,
// the water's picture over a reflection drawn only where it can read, and
// over a sky left out where the water covers it.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>

#include "core/EngineRendererHooks.h"
#include "core/Object.h"
#include "core/RenderHelpers.h"
#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/Camera.h"
#include "render/EMBMWater.h"
#include "render/RenderContext.h"
#include "render/RendererEngineHooks.h"
#include "render/SkyBox.h"
#include "render/SkyUnderWater.h"
#include "render/VertexRecords.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextureResources.h"

namespace {

using kelvo_test::ColorNear;

constexpr int kWidth = 640, kHeight = 480;

// One plain colour per face, every channel full or empty (the cube is
// 16-bit).
constexpr uint32_t kFaceColors[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};

class SkyWaterGl : public ::testing::Test {
 protected:
  void SetUp() override {
    g_RendererEngineSettings = RendererEngineSettings();
    context.m_RenderWidth = kWidth, context.m_RenderHeight = kHeight;
    context.m_RenderViewport = gfx::Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    g_pRenderContext = &context;
    resources = std::make_unique<kelvo_test::TextureResources>();
    ASSERT_TRUE(window.Create("sky and water test", 0, 0, kWidth, kHeight, false, true));
    bc = std::make_unique<CBitmapControler>();
    ASSERT_TRUE(bc->Initialize(&window, kWidth, kHeight, false, false));
    g_pBitmapControler = bc.get();
    d = bc->GetDevice();
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    sky.reset();
    g_pBitmapControler = nullptr;
    bc.reset();
    resources.reset();
    g_pRenderContext = nullptr;
    g_RendererEngineSettings = RendererEngineSettings();
  }
  void AddFaces(int skip = -1) {
    for (int i = 0; i < 6; ++i)
      if (i != skip) resources->AddTexture(CSkyBox::kFaceNames[i], 8, 8, kFaceColors[i]);
  }
  // The middle of a cube face, copied into the back buffer and read there.
  uint32_t FaceColor(uint32_t face) {
    const gfx::Rect square{0, 0, 32, 32};
    bc->ClearSurface(bc->BackBufferSurface());
    bc->StretchRect(bc->EnvironmentFace(face), nullptr, bc->BackBufferSurface(), &square, 0);
    return kelvo_test::SurfacePixel(d, 16, 16) & 0x00FFFFFFu;
  }
  uint32_t At(int x, int y) { return kelvo_test::SurfacePixel(d, x, y) & 0x00FFFFFFu; }

  CRenderContext context;
  std::unique_ptr<kelvo_test::TextureResources> resources;
  platform::window::Window window;
  std::unique_ptr<CBitmapControler> bc;
  std::unique_ptr<CSkyBox> sky;
  gfx::Device* d = nullptr;
};

TEST_F(SkyWaterGl, EachCubeFaceHoldsItsPictureAndTheTargetComesBack) {
  AddFaces();
  bc->SetEnvMapMode(1);
  ASSERT_NE(bc->EnvironmentCube(), nullptr);
  sky = std::make_unique<CSkyBox>();
  bc->SelectRenderTarget(CBitmapControler::TARGET_INTERMEDIATE, 0, 0);
  gfx::Surface* before = bc->CurrentTarget();
  sky->BuildCube();
  EXPECT_EQ(bc->CurrentTarget(), before);
  // +X holds "skybox_right", -X "skybox_left" ... -Z "skybox_back".
  for (uint32_t face = 0; face < 6; ++face)
    EXPECT_TRUE(ColorNear(FaceColor(face), kFaceColors[face] & 0x00FFFFFFu, 8))
        << CSkyBox::kFaceNames[face] << " " << std::hex << FaceColor(face);
}

TEST_F(SkyWaterGl, ALiveSkyBoxRefillsTheNewCubeAfterTheBuffersAreMadeAgain) {
  AddFaces();
  bc->SetEnvMapMode(1);
  sky = std::make_unique<CSkyBox>();
  g_pSkyBox = sky.get();
  sky->Revive();
  ASSERT_TRUE(bc->CreateBuffers());
  EXPECT_TRUE(ColorNear(FaceColor(4), kFaceColors[4] & 0x00FFFFFFu, 8)) << std::hex << FaceColor(4);
  g_pSkyBox = nullptr;
}

TEST_F(SkyWaterGl, AFacePictureMadeAgainAfterAResetFillsTheCubeBeforeTheNextScene) {
  // Across a device reset the cube comes back before the resource manager
  // loads the face pictures again (and a threaded load finishes later
  // still): the renderer's update before the next scene fills the cube
  // with the pictures as they are then, and leaves a cube that is up to
  // date alone.
  AddFaces();
  bc->SetEnvMapMode(1);
  sky = std::make_unique<CSkyBox>();
  g_pSkyBox = sky.get();
  sky->Revive();
  bc->Reset();
  resources->AddTexture(CSkyBox::kFaceNames[4], 8, 8, 0xFF808080u);  // the front face, loaded again
  EXPECT_FALSE(ColorNear(FaceColor(4), 0x808080, 8)) << std::hex << FaceColor(4);
  bc->Update();
  EXPECT_TRUE(ColorNear(FaceColor(4), 0x808080, 8)) << std::hex << FaceColor(4);
  for (uint32_t face : {0u, 5u}) EXPECT_TRUE(ColorNear(FaceColor(face), kFaceColors[face] & 0x00FFFFFFu, 8)) << face;
  bc->ClearSurface(bc->EnvironmentFace(0));
  bc->Update();
  EXPECT_EQ(FaceColor(0), 0u) << "nothing changed: the cube is not filled again";
  g_pSkyBox = nullptr;
}

TEST_F(SkyWaterGl, AMissingFaceIsCautionedAndTheCubeIsLeftAsItWas) {
  AddFaces(/*skip=*/3);
  bc->SetEnvMapMode(1);
  sky = std::make_unique<CSkyBox>();
  for (uint32_t face = 0; face < 6; ++face) bc->ClearSurface(bc->EnvironmentFace(face));
  kelvo_test::LogCapture capture;
  sky->LoadFaces("nowhere");
  EXPECT_NE(capture.Text().find("Caution: Skybox Resource Missing"), std::string::npos) << capture.Text();
  EXPECT_EQ(FaceColor(0), 0u);
}

// A quad of an "actor" standing at (0, 0.5, 0), from y = -1 to 1 in its own
// space, drawn mirrored at the water between the water's begin and end of
// reflection: only what lies at or below the water (the mirror of the part
// above it) is drawn.
class WaterClipGl : public SkyWaterGl {
 protected:
  void DrawMirroredQuad(bool withShader) {
    bc->SetBackColor(0.0f, 0.0f, 0.0f, 0.0f);
    bc->BeginScene();
    bc->SelectRenderTarget(CBitmapControler::TARGET_BACKBUFFER, 1, 1);
    SetDeviceViewTransform(d3dx::MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    SetDeviceProjectionTransform(d3dx::MatrixPerspectiveFovLH(d3dx::kPi / 2.0f, 4.0f / 3.0f, 0.1f, 100.0f));
    CObject actor;
    actor.MoveTo(0.0f, 0.5f, 0.0f, 0);
    d3dx::Plane water;
    CEMBMWater::GetWaterPlane(water);
    CEMBMWater::BeginReflection();
    actor.SetWorldTransformWith(water);
    bc->ApplyRenderState(bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 0, 0, 0, 1));
    bc->SetTextureStage(-1, nullptr, 1, 1);
    bc->SetLighting(0);
    bc->SetVertexFormat(0);
    if (withShader) {
      gfx::VertexShader* noop = bc->Shaders().VertexShader(VS_NOOP);
      ASSERT_NE(noop, nullptr);
      bc->SetShaders(noop, nullptr);
      bc->SetShaderMatrices();
      const float one[4] = {1, 1, 1, 1};
      d->SetVertexShaderConstantF(47, one, 1);
    } else {
      bc->SetShaders(nullptr, nullptr);
    }
    Vertex3D q[4] = {};
    const float xs[4] = {-1, 1, -1, 1}, ys[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
      q[i].x = xs[i], q[i].y = ys[i], q[i].z = 0.0f;
      q[i].nz = -1.0f;
      q[i].diffuse = 0xFFFFFFFFu;
    }
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(Vertex3D));
    CEMBMWater::EndReflection();
    bc->SetShaders(nullptr, nullptr);
    bc->EndScene();
  }
  // Screen rows of world heights on the plane z = 0 seen from z = -5 with a
  // quarter-turn field of view: y = 0 is the middle row, 5 units the top.
  int Row(float y) { return static_cast<int>(kHeight / 2 - y / 5.0f * (kHeight / 2)); }
};

TEST_F(WaterClipGl, TheMirroredActorIsCutAtTheWaterLineWithAndWithoutAVertexShader) {
  for (bool withShader : {false, true}) {
    SCOPED_TRACE(withShader ? "vertex shader" : "fixed function");
    DrawMirroredQuad(withShader);
    // Mirrored, the quad spans y = -1.5 .. 0.5; the plane keeps y <= 0.
    EXPECT_EQ(At(kWidth / 2, Row(-0.75f)), 0xFFFFFFu);
    EXPECT_EQ(At(kWidth / 2, Row(-1.4f)), 0xFFFFFFu);
    EXPECT_EQ(At(kWidth / 2, Row(0.25f)), 0u);
    EXPECT_EQ(At(kWidth / 2, Row(0.45f)), 0u);
    // After the end of reflection nothing is cut any more.
    EXPECT_EQ(d->SetRenderState(gfx::RenderState::ClipPlaneEnable, 0), gfx::kOk);
  }
}

// The water reads the reflection target at each pixel's place on the
// screen, moved by its bump offset. The reflection pass draws only the
// texels the water can reach (a scissor from the water's area): the water
// must come out as over a target drawn whole, with a bump map that pushes
// every lookup up as far as it goes, and it covers what lies under it.
class WaterReflectionGl : public SkyWaterGl {
 protected:
  void SetUp() override {
    SkyWaterGl::SetUp();
    InstallRendererEngineHooks();
    resources->AddTexture("embm", 64, 64, 0xFFFFFFFFu);
    bc->CreateReflectBuffer(256);
    ASSERT_NE(bc->m_ReflectTarget.texture, nullptr);
    water = std::make_unique<CEMBMWater>();
    g_pEMBMWater = water.get();
    water->Revive();
    // The turn after the update is 3/4 pi: both texel channels at 1 move
    // the lookup up by the largest offset.
    water->m_Angle = 0.75f * d3dx::kPi - 0.075f;
    water->Update();
    ASSERT_LT(water->m_BumpMatrix[1] + water->m_BumpMatrix[3], -0.028f);
  }
  void TearDown() override {
    g_pEMBMWater = nullptr;
    water.reset();
    RemoveRendererEngineHooks();
    SkyWaterGl::TearDown();
  }
  void Camera() {
    SetDeviceWorldTransform(d3dx::MatrixIdentity());
    SetDeviceViewTransform(d3dx::MatrixLookAtLH({0, 3, -12}, {0, 1.5f, 0}, {0, 1, 0}));
    SetDeviceProjectionTransform(d3dx::MatrixPerspectiveFovLH(d3dx::kPi / 4.0f, 4.0f / 3.0f, 0.1f, 1000.0f));
  }
  // A gradient over the whole reflection target (each texel apart from its
  // neighbours), through the renderer's reflection pass or straight into
  // the target (under the scissor `only` if given); then the water over the
  // back buffer cleared to `under`.
  std::vector<uint32_t> Picture(bool throughThePass, float under = 0.0f, const gfx::Rect* only = nullptr) {
    bc->BeginScene();
    Camera();
    if (throughThePass) {
      g_EngineRendererHooks.BeginReflectionPass();
    } else {
      bc->SelectRenderTarget(CBitmapControler::TARGET_REFLECT, 1, 1);
    }
    if (only) {
      d->SetScissorRect(*only);
      d->SetRenderState(gfx::RenderState::ScissorTestEnable, 1);
    }
    bc->ApplyRenderState(bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 0, 0, 0, 0));
    bc->SetTextureStage(-1, nullptr, 1, 1);
    bc->SetVertexFormat(2);
    QuadVertex q[4];
    const int32_t xs[4] = {0, 256, 0, 256}, ys[4] = {0, 0, 256, 256};
    for (int i = 0; i < 4; ++i)
      bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f, 0.5f, 1.0f, 0, 0);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
    if (only) d->SetRenderState(gfx::RenderState::ScissorTestEnable, 0);
    if (throughThePass) g_EngineRendererHooks.EndReflectionPass();
    bc->SetBackColor(under, 0.5f, 1.0f - under, 0.0f);
    bc->SelectRenderTarget(CBitmapControler::TARGET_BACKBUFFER, 1, 1);
    Camera();
    water->Render();
    bc->EndScene();
    return kelvo_test::SurfacePixels(d, 0, 0, kWidth, kHeight);
  }
  // Pixels that differ between two pictures.
  static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
    return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
  }

  std::unique_ptr<CEMBMWater> water;
};

TEST_F(WaterReflectionGl, TheWaterReadsTheSameTexelsFromAReflectionDrawnOnlyWhereItCanRead) {
  Camera();
  d3dx::Matrix view, projection;
  d->GetTransform(gfx::TransformState::View, view);
  d->GetTransform(gfx::TransformState::Projection, projection);
  gfx::Rect area;
  ASSERT_TRUE(water->ReflectionArea(view * projection, 256, area));
  // The water lies below the middle of the screen: the pass leaves the
  // upper part of the target out.
  EXPECT_GT(area.top, 64);
  EXPECT_EQ(area.bottom, 256);
  const std::vector<uint32_t> whole = Picture(false), scissored = Picture(true);
  ASSERT_EQ(whole.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_EQ(Differing(whole, scissored), 0);
  EXPECT_FALSE(water->m_ReflectionAreaMissed);
  // The water's own mip filter for the one-level reflection comes back.
  uint32_t mip = 0;
  d->GetSamplerState(1, gfx::SamplerState::MipFilter, mip);
  EXPECT_EQ(mip, gfx::value::kFilterLinear);
  // The scissor goes with the pass: the next draws reach the whole target.
  uint32_t on = 1;
  d->GetRenderState(gfx::RenderState::ScissorTestEnable, on);
  EXPECT_EQ(on, 0u);
  // Without the bump offset's margin the water's upper rows read the
  // pass's cleared texels: the comparison above would see it.
  const gfx::Rect tight{0, area.top + 8, 256, 256};
  EXPECT_GT(Differing(whole, Picture(false, 0.0f, &tight)), 0);
}

TEST_F(WaterReflectionGl, AWaterDrawnWithOtherMatricesThanItsAreaWasForHasTheWholeReflectionFromThenOn) {
  uint32_t on = 0;
  bc->BeginScene();
  Camera();
  g_EngineRendererHooks.BeginReflectionPass();
  d->GetRenderState(gfx::RenderState::ScissorTestEnable, on);
  EXPECT_EQ(on, 1u);
  g_EngineRendererHooks.EndReflectionPass();
  // The camera turns before the water is drawn.
  bc->SelectRenderTarget(CBitmapControler::TARGET_BACKBUFFER, 1, 1);
  SetDeviceViewTransform(d3dx::MatrixLookAtLH({0, 3, -12}, {0, 0.5f, 0}, {0, 1, 0}));
  water->Render();
  bc->EndScene();
  EXPECT_TRUE(water->m_ReflectionAreaMissed);
  bc->BeginScene();
  Camera();
  g_EngineRendererHooks.BeginReflectionPass();
  d->GetRenderState(gfx::RenderState::ScissorTestEnable, on);
  EXPECT_EQ(on, 0u);
  g_EngineRendererHooks.EndReflectionPass();
  bc->EndScene();
}

TEST_F(WaterReflectionGl, TheWaterCoversWhatLiesUnderIt) {
  // Drawn without a blend: its pixels are its own over any background.
  const std::vector<uint32_t> overRed = Picture(true, 1.0f), overBlue = Picture(true, 0.0f);
  ASSERT_EQ(overRed.size(), overBlue.size());
  int water = 0, changed = 0;
  for (int y = kHeight / 2 + 20; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t i = static_cast<size_t>(y * kWidth + x);
      ++water;
      changed += (overRed[i] & 0xFFFFFFu) != (overBlue[i] & 0xFFFFFFu);
    }
  EXPECT_GT(water, 0);
  EXPECT_EQ(changed, 0);
  // Above the water the backgrounds show.
  EXPECT_NE(overRed[static_cast<size_t>(10 * kWidth + 10)] & 0xFFFFFFu,
            overBlue[static_cast<size_t>(10 * kWidth + 10)] & 0xFFFFFFu);
}

// The sky box's rows under the water: a sky (a quad over the whole
// viewport, no two rows alike) drawn between the watch's begin and end,
// then what lies between the sky and the water, then the water.
class SkyUnderWaterGl : public WaterReflectionGl {
 protected:
  enum Between { kNothing, kOpaquePost, kBlendedPost };
  void SetUp() override {
    WaterReflectionGl::SetUp();
    camera.Reset();
    g_pMainCamera = &camera;
  }
  void TearDown() override {
    g_pMainCamera = nullptr;
    WaterReflectionGl::TearDown();
  }
  void Sky(float red) {
    bc->ApplyRenderState(bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 0, 0, 0, 0));
    bc->SetTextureStage(-1, nullptr, 1, 1);
    bc->SetVertexFormat(2);
    QuadVertex q[4];
    const int32_t xs[4] = {0, kWidth, 0, kWidth}, ys[4] = {0, 0, kHeight, kHeight};
    for (int i = 0; i < 4; ++i)
      bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, red, i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f, 1.0f, 0, 0);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
  }
  // A post standing in the water at the screen's middle, from y = -1 to 2,
  // writing depth: opaque, or blended half over what is under it.
  void Post(bool blended) {
    const int32_t blend = blended ? bitmap_controler::kBlendAlpha : bitmap_controler::kBlendOff;
    bc->ApplyRenderState(bitmap_controler::MakeStates(blend, 1, 1, 0, 0, 0));
    bc->SetTextureStage(-1, nullptr, 1, 1);
    bc->SetLighting(0);
    bc->SetVertexFormat(0);
    bc->SetShaders(nullptr, nullptr);
    Vertex3D q[4] = {};
    const float xs[4] = {-0.5f, 0.5f, -0.5f, 0.5f}, ys[4] = {2, 2, -1, -1};
    for (int i = 0; i < 4; ++i) {
      q[i].x = xs[i], q[i].y = ys[i], q[i].z = 0.0f;
      q[i].nz = -1.0f;
      q[i].diffuse = 0x80FF8040u;
    }
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(Vertex3D));
    bc->SetLighting(1);
  }
  // One frame into the back buffer; `cut` tells whether the sky was cut.
  std::vector<uint32_t> Frame(Between between, bool& cut, bool withWater = true, float red = 0.0f) {
    bc->BeginScene();
    bc->SetBackColor(0.0f, 0.0f, 0.0f, 0.0f);
    bc->SelectRenderTarget(CBitmapControler::TARGET_BACKBUFFER, 1, 1);
    Camera();
    d->GetTransform(gfx::TransformState::View, camera.m_View);
    d->GetTransform(gfx::TransformState::Projection, camera.m_Projection);
    cut = water->m_SkyUnderWater.BeginSky(*water);
    Sky(red);
    water->m_SkyUnderWater.EndSky();
    Camera();
    if (between != kNothing) Post(between == kBlendedPost);
    Camera();
    if (withWater) water->Render();
    bc->EndScene();
    return kelvo_test::SurfacePixels(d, 0, 0, kWidth, kHeight);
  }

  CCamera camera;
};

TEST_F(SkyUnderWaterGl, TheWaterCoversWholeRowsFromTheBandOnAndNoneAboveIt) {
  Camera();
  d3dx::Matrix view, projection;
  d->GetTransform(gfx::TransformState::View, view);
  d->GetTransform(gfx::TransformState::Projection, projection);
  gfx::Rect sky;
  ASSERT_TRUE(water->SkyArea(view * projection, context.m_RenderViewport, sky));
  EXPECT_EQ(sky.left, 0);
  EXPECT_EQ(sky.top, 0);
  EXPECT_EQ(sky.right, kWidth);
  ASSERT_GT(sky.bottom, kHeight / 4);
  ASSERT_LT(sky.bottom, kHeight);
  // Two skies apart in every pixel: the rows where the pictures differ are
  // those the water does not wholly cover.
  bool cut = false;
  const std::vector<uint32_t> a = Frame(kNothing, cut, true, 0.0f);
  const std::vector<uint32_t> b = Frame(kNothing, cut, true, 1.0f);
  int lastShowing = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if ((a[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFFu) != (b[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFFu))
        lastShowing = y;
  EXPECT_LT(lastShowing, sky.bottom);
  EXPECT_GE(lastShowing, sky.bottom - 3) << "the band keeps a pixel to spare, not more";
  // From farther back the grid's near edge is on the screen: its rows lie
  // in the middle, and no rectangle is left for the sky.
  EXPECT_FALSE(water->SkyArea(d3dx::MatrixLookAtLH({0, 3, -40}, {0, 0, 0}, {0, 1, 0}) * projection,
                              context.m_RenderViewport, sky));
}

TEST_F(SkyUnderWaterGl, TheSkyIsCutAfterAFrameThatCheckedAndThePictureStaysTheSame) {
  for (Between between : {kNothing, kOpaquePost}) {
    SCOPED_TRACE(between == kNothing ? "nothing between" : "an opaque post between");
    water->m_SkyUnderWater = CSkyUnderWater();
    bool cut = true;
    const std::vector<uint32_t> whole = Frame(between, cut);
    EXPECT_FALSE(cut) << "the first frame only checks";
    EXPECT_TRUE(water->m_SkyUnderWater.Confirmed());
    const std::vector<uint32_t> cutOnce = Frame(between, cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(Differing(whole, cutOnce), 0);
    const std::vector<uint32_t> cutAgain = Frame(between, cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(Differing(whole, cutAgain), 0);
    EXPECT_FALSE(water->m_SkyUnderWater.Missed());
    // The scissor goes with the sky's draw.
    uint32_t on = 1;
    d->GetRenderState(gfx::RenderState::ScissorTestEnable, on);
    EXPECT_EQ(on, 0u);
  }
}

TEST_F(SkyUnderWaterGl, WithoutTheWaterTheCutShowsAndTheSkyIsDrawnWholeFromThenOn) {
  bool cut = false;
  const std::vector<uint32_t> whole = Frame(kNothing, cut, false);
  Frame(kNothing, cut);  // checked
  const std::vector<uint32_t> missing = Frame(kNothing, cut, false);
  ASSERT_TRUE(cut);
  EXPECT_GT(Differing(whole, missing), kWidth * 100) << "the rows left out are the water's";
  Frame(kNothing, cut);
  EXPECT_FALSE(cut);
  EXPECT_TRUE(water->m_SkyUnderWater.Missed());
  Frame(kNothing, cut);
  EXPECT_FALSE(cut);
}

TEST_F(SkyUnderWaterGl, ABlendedDepthWriteBetweenKeepsTheSkyWhole) {
  // Where the water fails its depth test behind the blended post, the
  // post's pixels hold half the sky.
  bool cut = false;
  Frame(kBlendedPost, cut);
  EXPECT_FALSE(water->m_SkyUnderWater.Confirmed());
  Frame(kBlendedPost, cut);
  EXPECT_FALSE(cut);
  // After a frame that checked, a cut frame with one is found out, and the
  // sky is not cut again.
  Frame(kNothing, cut);
  Frame(kBlendedPost, cut);
  EXPECT_TRUE(cut);
  EXPECT_TRUE(water->m_SkyUnderWater.Missed());
  Frame(kNothing, cut);
  Frame(kNothing, cut);
  EXPECT_FALSE(cut);
}

TEST_F(SkyUnderWaterGl, AWaterDrawnWithOtherMatricesOrAScissorOnBeforeTheSkyKeepsItWhole) {
  bool cut = false;
  Frame(kNothing, cut);
  ASSERT_TRUE(water->m_SkyUnderWater.Confirmed());
  // A scissor already on: the sky is left alone.
  d->SetScissorRect(gfx::Rect{0, 0, kWidth, kHeight});
  d->SetRenderState(gfx::RenderState::ScissorTestEnable, 1);
  EXPECT_FALSE(water->m_SkyUnderWater.BeginSky(*water));
  water->m_SkyUnderWater.EndSky();
  d->SetRenderState(gfx::RenderState::ScissorTestEnable, 0);
  // The main camera's matrices are not those the water is drawn with.
  Frame(kNothing, cut);
  bc->BeginScene();
  bc->SelectRenderTarget(CBitmapControler::TARGET_BACKBUFFER, 1, 1);
  Camera();
  d->GetTransform(gfx::TransformState::View, camera.m_View);
  d->GetTransform(gfx::TransformState::Projection, camera.m_Projection);
  EXPECT_TRUE(water->m_SkyUnderWater.BeginSky(*water));
  Sky(0.0f);
  water->m_SkyUnderWater.EndSky();
  SetDeviceViewTransform(d3dx::MatrixLookAtLH({0, 3, -12}, {0, 0.5f, 0}, {0, 1, 0}));
  water->Render();
  bc->EndScene();
  EXPECT_TRUE(water->m_SkyUnderWater.Missed());
}

}  // namespace

