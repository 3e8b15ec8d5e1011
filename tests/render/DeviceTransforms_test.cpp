// The world, view and projection transforms of the scene objects and the
// cameras go to the renderer's device and are read back from it.
#include <gtest/gtest.h>

#include "core/RenderHelpers.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "tests/support/RecordRenderer.h"

namespace {

using d3dx::Matrix;

TEST(DeviceTransforms, SetAndReadThroughTheRenderersDevice) {
  kelvo_test::RecordRenderer r;
  ASSERT_TRUE(r.Create());
  g_pBitmapControler = r.renderer.get();
  const Matrix world = d3dx::MatrixTranslation(1, 2, 3);
  const Matrix view = d3dx::MatrixTranslation(0, 0, 5);
  const Matrix projection = d3dx::MatrixPerspectiveFovLH(1.0f, 1.5f, 1.0f, 100.0f);
  SetDeviceWorldTransform(world);
  SetDeviceViewTransform(view);
  SetDeviceProjectionTransform(projection);
  EXPECT_EQ(r.device().State().world, world);
  EXPECT_EQ(r.device().State().view, view);
  EXPECT_EQ(r.device().State().projection, projection);

  // What others set on the device is what the helpers read.
  const Matrix other = d3dx::MatrixTranslation(7, 0, 0);
  r.device().SetTransform(gfx::TransformState::View, other);
  EXPECT_EQ(GetDeviceViewTransform(), other);

  // A camera's step leaves its own matrices on the device.
  CCamera camera;
  camera.MoveTo(3, 4, -5, 0);
  camera.SetAngleOfView(0.3f);
  camera.UpdateView();
  EXPECT_EQ(r.device().State().view, camera.GetView());
  EXPECT_EQ(r.device().State().projection, camera.GetProjection());
  g_pBitmapControler = nullptr;

  // Without the renderer the last values set are kept.
  SetDeviceWorldTransform(other);
  EXPECT_EQ(GetDeviceWorldTransform(), other);
}

}  // namespace
