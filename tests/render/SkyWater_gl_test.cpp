// The sky box's environment cube and the water's clip plane on the OpenGL
// device, headless: each cube face read back after the sky box filled it,
// and a mirrored quad cut at the water line with and without a vertex
// shader.
#include <gtest/gtest.h>

#include <memory>

#include "core/Object.h"
#include "core/RenderHelpers.h"
#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/EMBMWater.h"
#include "render/RenderContext.h"
#include "render/SkyBox.h"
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

}  // namespace
