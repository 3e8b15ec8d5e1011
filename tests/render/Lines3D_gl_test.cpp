// A camera placed by commands and a line and a beam drawn across the
// screen on the OpenGL device, headless: the pixels light up where the
// camera's projection puts the points, and nowhere else.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/TempFolder.h"

namespace {

using d3dx::Vector3;
using kelvo_test::ColorNear;

constexpr int kWidth = 640, kHeight = 480;

class Lines3DGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("lines", kWidth, kHeight));
    bc = gl.renderer.get();
    ASSERT_NE(bc->Shaders().PixelShader(PS_NOOP_COPYV0), nullptr) << "the sample shaders are needed";
    g_pMainCamera = &camera;
    previousInterpreter_ = g_pSceneAssembleror;
    g_pSceneAssembleror = &interpreter;
  }
  void TearDown() override {
    g_pSceneAssembleror = previousInterpreter_;
    g_pMainCamera = nullptr;
  }

  void Run(const char* statement) { interpreter.ExecuteStatement(statement, nullptr, nullptr); }
  uint32_t At(int x, int y) { return gl.Pixel(x, y); }
  // Where the camera's view and projection put a world point, in pixels.
  uint32_t AtPoint(const Vector3& p) {
    d3dx::ViewportDesc viewport;
    viewport.width = kWidth;
    viewport.height = kHeight;
    const Vector3 s = d3dx::Vec3Project(p, viewport, camera.GetProjection(), camera.GetView(), d3dx::Matrix());
    return At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  kelvo_test::TempGameFolder folder;
  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  CCamera camera;
  CSceneAssembleror interpreter;

 private:
  CSceneAssembleror* previousInterpreter_ = nullptr;
};

TEST_F(Lines3DGl, ALineAndABeamAppearWhereTheCameraProjectsThem) {
  // Above and in front of the origin, looking down at it.
  Run("Camera.SetPosition, 0, 8, -8, 0");
  Run("Camera.SetFrontByTarget, 0, 0, 0, 0");
  Run("Camera.SetAngleOfView, 0.25");
  camera.UpdateView();
  ASSERT_EQ(camera.GetFov(), 0.25f);
  ASSERT_EQ(camera.m_Position, Vector3(0, 8, -8));
  ASSERT_EQ(camera.m_TargetMode, TARGET_POINT);
  // The camera's transforms are the device's now.
  d3dx::Matrix view, projection;
  bc->GetDevice()->GetTransform(gfx::TransformState::View, view);
  bc->GetDevice()->GetTransform(gfx::TransformState::Projection, projection);
  ASSERT_EQ(view, camera.GetView());
  ASSERT_EQ(projection, camera.GetProjection());

  gfx::Device* d = bc->GetDevice();
  d->SetTransform(gfx::TransformState::World, d3dx::Matrix());
  d->BeginScene();
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
  bc->SetLighting(0);
  bc->DrawLine3D(-3, 0, 0, 3, 0, 0, 1, 1, 1, 1);
  // A red band lying on the ground, nearer to the camera.
  bc->DrawBeam(nullptr, {-3, 0, -2}, {3, 0, -2}, 0.5f, 1, 1, 0, 0);
  d->EndScene();

  for (float x : {-2.0f, 0.0f, 2.0f}) {
    EXPECT_TRUE(ColorNear(AtPoint({x, 0, 0}), 0xFFFFFF, 8)) << x << ": " << std::hex << AtPoint({x, 0, 0});
    EXPECT_TRUE(ColorNear(AtPoint({x, 0, -2}), 0xFF0000, 8)) << x << ": " << std::hex << AtPoint({x, 0, -2});
    // Between the two, and past the ends, the ground stays black.
    EXPECT_EQ(AtPoint({x, 0, -1}), 0u) << x;
  }
  EXPECT_EQ(AtPoint({4, 0, 0}), 0u);
  EXPECT_EQ(AtPoint({-4, 0, -2}), 0u);
  // The band's edges: inside at a quarter width, outside at twice it.
  EXPECT_TRUE(ColorNear(AtPoint({0, 0, -2.25f}), 0xFF0000, 8));
  EXPECT_EQ(AtPoint({0, 0, -3.0f}), 0u);
}

}  // namespace
