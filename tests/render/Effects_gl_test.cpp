// A spark burst and a bomb on the OpenGL device, headless: each shows
// where the camera projects it, in its own colour, and nothing between.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Engine.h"
#include "render/BitmapControler.h"
#include "render/BeamGlareEffect.h"
#include "render/Bombs.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/TriangleParticles.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GlRenderer.h"

namespace {

using kelvo_test::SampleFile;

constexpr int kWidth = 96, kHeight = 72;

class EffectsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("effects", kWidth, kHeight));
    bc = gl.renderer.get();
    gl.context.m_BackgroundDraw = true;
    folder = std::make_unique<kelvo_test::ResourceGameFolder>();
    folder->Write("resource/kelvo/texture/bomb.png", SampleFile("resource/sample/texture/bomb.png"));
    folder->Write("resource/kelvo/texture/white.png", SampleFile("resource/sample/texture/white.png"));
    folder->Write("resource/kelvo/mesh/beam.x", SampleFile("resource/sample/mesh/beam.x"));
    controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    controller->Load_core(RESOURCE_TEXTURE, RESOURCE_PRIMARY);
    controller->Load_core(RESOURCE_MESH, RESOURCE_PRIMARY);
    camera.Reset();
    g_pMainCamera = &camera;
    g_pTriangleParticles = &sparks;
  }
  void TearDown() override {
    ClearTemporaryObjects();
    g_pTriangleParticles = nullptr;
    bombs.reset();
    g_pMainCamera = nullptr;
    CurrentCamera = nullptr;
    g_pResourceController = nullptr;
    controller.reset();
    folder.reset();
  }
  // Screen column of a world point on the x axis at depth 0, seen from
  // (0, 0, -10) with a vertical field of view of a quarter turn.
  static int ColumnOf(float x) {
    const float halfHeight = 10.0f * std::tan(0.125f * 3.14159265f);
    const float halfWidth = halfHeight * kWidth / kHeight;
    return static_cast<int>(kWidth / 2 + x / halfWidth * kWidth / 2);
  }
  static int R(uint32_t c) { return (c >> 16) & 0xFF; }
  static int G(uint32_t c) { return (c >> 8) & 0xFF; }
  static int B(uint32_t c) { return c & 0xFF; }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  std::unique_ptr<kelvo_test::ResourceGameFolder> folder;
  std::unique_ptr<CResourceController> controller;
  CCamera camera;
  CTriangleParticles sparks;
  std::unique_ptr<CBombs> bombs;
};

TEST_F(EffectsGl, ABurstAndABombShowWhereTheCameraProjectsThem) {
  bombs = std::make_unique<CBombs>();
  ASSERT_NE(bombs->m_pTexture, nullptr) << "the bomb sheet is found by name";
  ASSERT_EQ(bombs->m_pTexture->GetWidth(), 1024);
  camera.MoveTo(0, 0, -10, 0);
  camera.SetTarget(0, 0, 1, 0);  // looking along +z
  camera.SetProjection(0.25f, -1, -1, -1);

  // Sparks that stay where they are, at the left; the bomb at the right.
  sparks.AddBurst(d3dx::Vector3(-3, 0, 0), 20, 100, 0.6f, 0.0f);
  bombs->AddBombAt(d3dx::Vector3(3, 0, 0), 4.0f);
  gfx::Device* d = bc->GetDevice();
  for (int frame = 0; frame < 10; ++frame) {
    camera.UpdateView();
    ASSERT_TRUE(gfx::Succeeded(d->BeginScene()));
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    sparks.Update();
    sparks.Render();
    bombs->RenderAndUpdate();
    d->EndScene();
  }
  const int cy = kHeight / 2;
  // The sparks are additive 0xFF77FF; twenty on one spot saturate.
  const uint32_t left = gl.Pixel(ColumnOf(-3), cy);
  EXPECT_GT(R(left), 200) << std::hex << left;
  EXPECT_GT(B(left), 200) << std::hex << left;
  // The fireball of the fourth cell: orange, no blue to speak of.
  const uint32_t right = gl.Pixel(ColumnOf(3), cy);
  EXPECT_GT(R(right), 120) << std::hex << right;
  EXPECT_LT(B(right), R(right) / 2) << std::hex << right;
  EXPECT_GT(G(right), 20) << std::hex << right;
  // Nothing in the middle or far from the two.
  EXPECT_EQ(gl.Pixel(kWidth / 2, cy) & 0xFFFFFF, 0u);
  EXPECT_EQ(gl.Pixel(ColumnOf(3), 4) & 0xFFFFFF, 0u);
  EXPECT_EQ(gl.Pixel(ColumnOf(-3), kHeight - 4) & 0xFFFFFF, 0u);
}

TEST_F(EffectsGl, TheBeamGlareGlowsInTheGlarePassAlongItsDirection) {
  camera.MoveTo(0, 0, -10, 0);
  camera.SetTarget(0, 0, 1, 0);
  camera.SetProjection(0.25f, -1, -1, -1);
  CBeamGlareEffect beam;
  beam.Start(d3dx::Vector3(-30, 0, 0), d3dx::Vector3(1, 0, 0), 1.0f, 120);
  ASSERT_NE(beam.m_pMesh, nullptr);
  beam.Update();
  gfx::Device* d = bc->GetDevice();
  camera.UpdateView();
  ASSERT_TRUE(gfx::Succeeded(d->BeginScene()));
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
  beam.RenderGlare();
  d->EndScene();
  const int cy = kHeight / 2;
  for (int x : {10, kWidth / 2, kWidth - 10}) {
    const uint32_t c = gl.Pixel(x, cy);
    EXPECT_GT(B(c), 200) << x << ": " << std::hex << c;
  }
  EXPECT_EQ(gl.Pixel(kWidth / 2, 4) & 0xFFFFFF, 0u);
}

TEST_F(EffectsGl, TheBeamGlareReachesTheScreenThroughTheGlareComposition) {
  // The glare pass draws the beam into the glare target only; the end of
  // the scene blurs it, keeps a running blend of it and adds it over the
  // (black) picture.
  camera.MoveTo(0, 0, -10, 0);
  camera.SetTarget(0, 0, 1, 0);
  camera.SetProjection(0.25f, -1, -1, -1);
  bc->SetGlareMode(1);
  ASSERT_EQ(bc->m_GlareState, 1);
  CBeamGlareEffect beam;
  beam.Start(d3dx::Vector3(-30, 0, 0), d3dx::Vector3(1, 0, 0), 1.0f, 120);
  beam.Update();
  bc->BeginScene();
  for (int frame = 0; frame < 20; ++frame) {
    bc->SelectRenderTarget(CBitmapControler::TARGET_GLARE, 1, 1, 0);
    camera.UpdateView();
    beam.RenderGlare();
    bc->SelectRenderTarget(CBitmapControler::TARGET_INTERMEDIATE, 1, 1, 0);
    beam.Render();  // glare-only: nothing in the main pass
    bc->End3DScene(0);
  }
  const uint32_t middle = gl.Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(B(middle), 60) << std::hex << middle;
  EXPECT_GT(G(middle), 40) << std::hex << middle;
  EXPECT_EQ(gl.Pixel(kWidth / 2, 2) & 0xFFFFFF, 0u);
}

}  // namespace
