#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/RenderHelpers.h"
#include "core/ScreenMetrics.h"
#include "render/RenderContext.h"

namespace {

using d3dx::Matrix;
using d3dx::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, float eps = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], eps) << "element " << r << c;
}

// A render context of the test's own (with a device unless asked
// otherwise), fresh shared lens settings and device transforms, and no
// current camera.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousContext_ = g_pRenderContext;
    context_.m_pDevice = reinterpret_cast<gfx::Device*>(&deviceStandIn_);  // never dereferenced
    g_pRenderContext = &context_;
    g_CameraLens = CameraLens();
    g_ScreenMetrics = ScreenMetrics();
    SetDeviceViewTransform(Matrix());
    SetDeviceProjectionTransform(Matrix());
    CurrentCamera = nullptr;
  }
  void TearDown() override {
    g_pRenderContext = previousContext_;
    g_CameraLens = CameraLens();
    CurrentCamera = nullptr;
    SetDeviceViewTransform(Matrix());
    SetDeviceProjectionTransform(Matrix());
  }

  CRenderContext context_;
  int deviceStandIn_ = 0;
  CRenderContext* previousContext_ = nullptr;
};

// Where a world point lands in view space under the device's view.
Vector3 InView(const Vector3& p) { return d3dx::Vec3TransformCoord(p, GetDeviceViewTransform()); }

TEST_F(CameraTest, ResetLooksAlongZThroughTheOriginWithAQuarterTurn) {
  CCamera camera;
  // Motion left over from before the reset is stopped.
  camera.MoveTo(5, 5, 5, 30);
  camera.SetVelocity(1, 0, 0, 0);
  camera.SetTarget(Vector3(1, 0, 0), 0);
  camera.SetAutoUpdate(true);
  camera.SetLibration(0.3f);
  camera.Reset();
  camera.Update();
  camera.Update();

  ExpectNear(camera.m_Position, {0, 0, -10});
  ExpectNear(camera.m_UpVector, {0, 1, 0});
  ExpectNear(camera.m_Target, {0, 0, 1});
  EXPECT_EQ(camera.m_TargetMode, TARGET_DIRECTION);
  EXPECT_FLOAT_EQ(camera.GetFov(), 0.5f);
  EXPECT_FLOAT_EQ(camera.m_Aspect, 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(camera.m_Near, 0.1f);
  EXPECT_FLOAT_EQ(camera.m_Far, 1000.0f);
  EXPECT_EQ(camera.m_AutoHeadUpdate, 1);
  EXPECT_EQ(camera.m_AutoUpdate, 0);
  EXPECT_EQ(camera.m_Libration, 0);
  EXPECT_EQ(camera.GetView(), Matrix());
  EXPECT_EQ(CurrentCamera, nullptr);  // auto update is off after a reset

  camera.UpdateView();
  EXPECT_EQ(CurrentCamera, &camera);
  ExpectNear(InView({0, 0, -10}), {0, 0, 0});
  ExpectNear(InView({0, 0, 0}), {0, 0, 10});
  ExpectNear(InView({0, 3, -10}), {0, 3, 0});
  // A quarter turn vertically: a point 45 degrees up lands on the top edge.
  d3dx::ViewportDesc viewport{0, 0, 640, 480, 0, 1};
  const Vector3 screen =
      d3dx::Vec3Project({0, 10, 0}, viewport, GetDeviceProjectionTransform(), GetDeviceViewTransform(), Matrix());
  EXPECT_NEAR(screen.x, 320.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 0.0f, 1e-3f);
}

struct LensCase {
  float fov, aspect, nearClip, farClip;
  float c;  // cot(fov x pi / 2)
};

TEST_F(CameraTest, ProjectionFollowsTheLensWithTheFieldOfViewInUnitsOfPi) {
  const LensCase cases[] = {
      {0.5f, 4.0f / 3.0f, 0.1f, 1000.0f, 1.0f},
      {1.0f / 3.0f, 16.0f / 9.0f, 1.0f, 100.0f, std::sqrt(3.0f)},  // 60 degrees
      {2.0f / 3.0f, 1.0f, 0.5f, 50.0f, 1.0f / std::sqrt(3.0f)},    // 120 degrees
      {0.1f, 2.0f, 10.0f, 20.0f, 1.0f / std::tan(0.05f * d3dx::kPi)},
  };
  for (const LensCase& lens : cases) {
    CCamera camera;
    camera.SetProjection(lens.fov, lens.aspect, lens.farClip, lens.nearClip);
    Matrix expected;
    expected.m[0][0] = lens.c / lens.aspect;
    expected.m[1][1] = lens.c;
    expected.m[2][2] = lens.farClip / (lens.farClip - lens.nearClip);
    expected.m[2][3] = 1.0f;
    expected.m[3][2] = -lens.nearClip * lens.farClip / (lens.farClip - lens.nearClip);
    expected.m[3][3] = 0.0f;
    SCOPED_TRACE(lens.fov);
    ExpectMatrixNear(camera.GetProjection(), expected, 1e-4f);
    EXPECT_EQ(GetDeviceProjectionTransform(), camera.GetProjection());
    // Points at the near and far distance land at depth 0 and 1.
    EXPECT_NEAR(d3dx::Vec3TransformCoord({0, 0, lens.nearClip}, camera.GetProjection()).z, 0.0f, 1e-5f);
    EXPECT_NEAR(d3dx::Vec3TransformCoord({0, 0, lens.farClip}, camera.GetProjection()).z, 1.0f, 1e-5f);
  }
}

TEST_F(CameraTest, ProjectionSettersKeepWhatIsMinusOneAndTakeTheSharedAspect) {
  CCamera camera;
  camera.SetProjection(0.25f, 2.0f, 500.0f, 1.0f);
  const Matrix set = camera.GetProjection();

  // All four -1: the same projection is sent to the device again.
  SetDeviceProjectionTransform(Matrix());
  camera.SetProjection(-1, -1, -1, -1);
  EXPECT_EQ(GetDeviceProjectionTransform(), set);
  EXPECT_EQ(camera.GetProjection(), set);

  // One value at a time.
  camera.SetProjection(-1, -1, 800.0f, -1);
  EXPECT_FLOAT_EQ(camera.m_Far, 800.0f);
  EXPECT_FLOAT_EQ(camera.m_Near, 1.0f);
  EXPECT_FLOAT_EQ(camera.GetFov(), 0.25f);
  EXPECT_FLOAT_EQ(camera.m_Aspect, 2.0f);

  // The angle of view takes the shared aspect, unless that is -1.
  camera.SetAngleOfView(0.4f);
  EXPECT_FLOAT_EQ(camera.GetFov(), 0.4f);
  EXPECT_FLOAT_EQ(camera.m_Aspect, 4.0f / 3.0f);
  g_CameraLens.aspectRatio = -1.0f;
  camera.SetProjection(-1, 1.5f, -1, -1);
  camera.SetAngleOfView(-1);
  EXPECT_FLOAT_EQ(camera.GetFov(), 0.4f);
  EXPECT_FLOAT_EQ(camera.m_Aspect, 1.5f);
  // So does every view update.
  g_CameraLens.aspectRatio = 1.25f;
  camera.UpdateView();
  EXPECT_FLOAT_EQ(camera.m_Aspect, 1.25f);
  EXPECT_EQ(GetDeviceProjectionTransform(), camera.GetProjection());
}

TEST_F(CameraTest, ALensWithoutAUsableProjectionIsRefused) {
  struct Bad {
    float fov, aspect, farClip, nearClip;
  };
  const Bad cases[] = {
      {0.0f, -1, -1, -1},      // a field of view of nothing ("SetAngleOfView" with a word that is no number)
      {1.0f, -1, -1, -1},      // a half turn: everything shrinks to the centre
      {2.0f, -1, -1, -1},      // a full turn
      {-0.5f, -1, -1, -1},     // upside down
      {-1, 0.0f, -1, -1},      // no width
      {-1, -1, 5.0f, 5.0f},    // near on far
      {-1, -1, -1, 1000.0f},   // near moved onto the far distance
      {NAN, -1, -1, -1},
  };
  for (const Bad& bad : cases) {
    CCamera camera;
    const Matrix before = camera.GetProjection();
    camera.SetProjection(bad.fov, bad.aspect, bad.farClip, bad.nearClip);
    EXPECT_EQ(camera.GetProjection(), before) << bad.fov << " " << bad.aspect << " " << bad.farClip;
    EXPECT_EQ(GetDeviceProjectionTransform(), before);
  }
  CCamera camera;
  camera.SetAngleOfView(0.0f);
  EXPECT_FLOAT_EQ(camera.GetFov(), 0.5f);
}

struct ViewCase {
  const char* name;
  Vector3 position;
  Vector3 target;
  int32_t mode;
  Vector3 up;
  Vector3 lookPoint;  // where the camera looks, in world space
  Vector3 worldUp;    // a world direction that must come out as view +y
};

TEST_F(CameraTest, ViewPutsTheEyeAtTheOriginAndTheLookPointAhead) {
  const ViewCase cases[] = {
      {"direction", {1, 2, 3}, {0, 0, 2}, TARGET_DIRECTION, {0, 1, 0}, {1, 2, 5}, {0, 1, 0}},
      {"direction along x", {0, 0, 0}, {5, 0, 0}, TARGET_DIRECTION, {0, 1, 0}, {5, 0, 0}, {0, 1, 0}},
      {"point", {0, 0, -10}, {10, 0, 0}, TARGET_POINT, {0, 1, 0}, {10, 0, 0}, {0, 1, 0}},
      {"point below, up along z", {0, 20, 0}, {0, 0, 0}, TARGET_POINT, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}},
      {"rolled", {0, 0, 0}, {0, 0, 1}, TARGET_DIRECTION, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCamera camera;
    camera.MoveTo(c.position, 0);
    camera.SetTargetMode(c.mode);
    camera.SetTarget(c.target, 0);
    camera.SetUpVector(c.up, 0);
    camera.UpdateView();
    EXPECT_EQ(GetDeviceViewTransform(), camera.GetView());
    ExpectNear(InView(c.position), {0, 0, 0});
    ExpectNear(InView(c.lookPoint), {0, 0, d3dx::Vec3Length(c.lookPoint - c.position)});
    ExpectNear(d3dx::Vec3TransformNormal(c.worldUp, camera.GetView()), {0, 1, 0});
  }
}

TEST_F(CameraTest, LateFrameLeavesEverythingAsItWas) {
  CCamera camera;
  camera.SetLibration(0.1f);
  context_.m_LateFrame = true;
  camera.UpdateView();
  EXPECT_EQ(CurrentCamera, nullptr);
  EXPECT_EQ(GetDeviceViewTransform(), Matrix());
  EXPECT_EQ(GetDeviceProjectionTransform(), Matrix());
  EXPECT_FLOAT_EQ(camera.m_SwingValue, 0.0f);
  context_.m_LateFrame = false;
  camera.UpdateView();
  EXPECT_EQ(CurrentCamera, &camera);
}

TEST_F(CameraTest, ObjectUpdateRunsJiggleAndViewOnlyWithADevice) {
  CCamera camera;
  camera.SetAutoUpdate(true);
  camera.MoveTo(0, 0, 5, 0);
  camera.SetVelocity(1, 0, 0, 0);
  const int32_t jiggleAge = camera.m_Jiggle.m_Age;

  context_.m_pDevice = nullptr;
  camera.Update();
  ExpectNear(camera.m_Position, {1, 0, 5});  // the object's motion still runs
  EXPECT_EQ(camera.m_Jiggle.m_Age, jiggleAge);
  EXPECT_EQ(CurrentCamera, nullptr);

  context_.m_pDevice = reinterpret_cast<gfx::Device*>(&deviceStandIn_);  // never dereferenced
  camera.Update();
  EXPECT_EQ(camera.m_Jiggle.m_Age, jiggleAge + 1);
  EXPECT_EQ(CurrentCamera, &camera);
  ExpectNear(InView({2, 0, 5}), {0, 0, 0});

  // Without auto update the object update leaves the view alone.
  CCamera other;
  other.Update();
  EXPECT_EQ(CurrentCamera, &camera);
}

TEST_F(CameraTest, JiggleShakesWithoutMovingTheView) {
  CCamera camera;
  camera.SetAutoUpdate(true);
  camera.m_Jiggle.Start(8.0f, 0, true, 1);  // "SetJiggleMode" with a non-zero value
  camera.Update();
  const Matrix view = GetDeviceViewTransform();
  float moved = 0.0f;
  for (int i = 0; i < 30; ++i) {
    camera.Update();
    moved += std::fabs(camera.m_Jiggle.m_OffsetX) + std::fabs(camera.m_Jiggle.m_OffsetY);
    EXPECT_EQ(GetDeviceViewTransform(), view);
  }
  EXPECT_GT(moved, 0.0f);
  camera.m_Jiggle.ResetTilt();  // "SetJiggleMode" with 0
  EXPECT_EQ(camera.m_Jiggle.GetState(), OBJECT_ALIVE);
}

TEST_F(CameraTest, LibrationSwingsTheEyeAlongTheRightAxis) {
  CCamera camera;
  camera.SetLibration(0.1f);
  camera.UpdateView();
  EXPECT_NEAR(camera.m_SwingVelocity, 0.14f, 1e-6f);
  EXPECT_NEAR(camera.m_SwingValue, 0.14f, 1e-6f);
  EXPECT_EQ(camera.m_SwingDirection, 1);
  EXPECT_NEAR(camera.m_SwayX, 0.28f, 1e-6f);
  EXPECT_FLOAT_EQ(camera.m_SwayY, 0.0f);
  EXPECT_FLOAT_EQ(camera.m_SwingStart, 0.1f);
  // Looking along +z the right axis is +x: eye and look point both move.
  ExpectNear(InView({0.28f, 0, -10}), {0, 0, 0});
  ExpectNear(InView({0.28f, 0, 0}), {0, 0, 10});

  // The next step turns the swing back: +0.01, then -0.05 since it is past 0.
  camera.UpdateView();
  EXPECT_NEAR(camera.m_SwingVelocity, 0.10f, 1e-6f);
  EXPECT_NEAR(camera.m_SwingValue, 0.24f, 1e-6f);
  EXPECT_EQ(camera.m_SwingDirection, 0);

  // The swing stays bounded and crosses zero both ways.
  float low = 0.0f, high = 0.0f;
  for (int i = 0; i < 600; ++i) {
    camera.UpdateView();
    low = std::min(low, camera.m_SwingValue);
    high = std::max(high, camera.m_SwingValue);
  }
  EXPECT_LT(low, 0.0f);
  EXPECT_GT(high, 0.0f);
  EXPECT_LT(high - low, 10.0f);

  // Without auto head update there are no sway axes: the view does not sway.
  CCamera still;
  still.SetAutoHeadUpdate(false);
  still.SetLibration(0.1f);
  still.UpdateView();
  EXPECT_NEAR(still.m_SwayX, 0.28f, 1e-6f);
  ExpectNear(InView({0, 0, -10}), {0, 0, 0});
}

TEST_F(CameraTest, SyncCameraIsCopiedBeforeEachViewAndCopySettingsTakesTheLens) {
  CCamera main;
  main.MoveTo(3, 4, 5, 0);
  main.SetTarget(Vector3(0, 0, -1), 0);
  main.SetProjection(0.3f, 2.0f, 400.0f, 2.0f);
  main.SetAutoHeadUpdate(false);

  CCamera follower;
  follower.SetSyncCamera(&main);
  follower.UpdateView();
  ExpectNear(follower.m_Position, {3, 4, 5});
  ExpectNear(follower.m_Target, {0, 0, -1});
  EXPECT_FLOAT_EQ(follower.GetFov(), 0.3f);
  EXPECT_FLOAT_EQ(follower.m_Far, 400.0f);
  EXPECT_FLOAT_EQ(follower.m_Near, 2.0f);
  EXPECT_EQ(follower.m_AutoHeadUpdate, 0);
  ExpectNear(InView({3, 4, 5}), {0, 0, 0});
  EXPECT_EQ(CurrentCamera, &follower);

  // A running move of the synced camera goes on in the copy.
  main.MoveTo(13, 4, 5, 10);
  main.CopySettings(&follower);
  EXPECT_TRUE(follower.IsMoving());

  // No sync camera: the camera keeps its own pose.
  follower.SetSyncCamera(nullptr);
  follower.MoveTo(0, 0, 0, 0);
  follower.UpdateView();
  ExpectNear(follower.m_Position, {0, 0, 0});
}

TEST_F(CameraTest, DistanceIsBetweenWorldPositions) {
  CCamera camera;
  CObject parent, child;
  parent.m_Position = {0, 10, 0};
  child.m_Position = {3, -6, -10};
  child.m_pParent = &parent;  // world (3, 4, -10): 5 from the camera at (0, 0, -10)
  EXPECT_FLOAT_EQ(camera.GetDistanceTo(&child), 5.0f);
  EXPECT_FLOAT_EQ(camera.GetDistanceTo(nullptr), 0.0f);
}

struct SphereCase {
  const char* name;
  Vector3 centre;
  float radius;
  bool visible;
};

// The reset camera: at (0, 0, -10) looking along +z, a quarter turn
// vertically, aspect 4/3, depth 0.1 to 1000. At the origin (10 ahead) the
// volume reaches 10 up and down and 13.33 left and right. Side planes lean
// outward, so the distance of a point beyond a side is measured along the
// side's normal: for the top and bottom (0, -+0.7071, 0.7071), for left and
// right (+-0.6, 0, 0.8).
TEST_F(CameraTest, SphereTestAtEachPlaneOfTheViewVolume) {
  CCamera camera;
  camera.UpdateView();
  const SphereCase cases[] = {
      {"centre", {0, 0, 0}, 0.0f, true},
      {"behind the eye", {0, 0, -20}, 5.0f, false},
      {"behind the eye, reaching in", {0, 0, -20}, 10.5f, true},
      // Near plane at z = -9.9.
      {"before near, short", {0, 0, -10.4f}, 0.4f, false},
      {"before near, straddling", {0, 0, -10.4f}, 0.6f, true},
      // Far plane at z = 990; unprojected at depth 1 in single precision it
      // comes out about half a unit farther.
      {"past far, short", {0, 0, 1000}, 5.0f, false},
      {"past far, straddling", {0, 0, 1000}, 15.0f, true},
      {"inside far", {0, 0, 989}, 0.0f, true},
      // Top: a point (0, 12, 0) lies 2 x 0.7071 = 1.414 above.
      {"above top, short", {0, 12, 0}, 1.3f, false},
      {"above top, straddling", {0, 12, 0}, 1.5f, true},
      {"below bottom, short", {0, -12, 0}, 1.3f, false},
      {"below bottom, straddling", {0, -12, 0}, 1.5f, true},
      // Right: a point (15, 0, 0) lies 1.667 x 0.6 = 1.0 beyond.
      {"right of right, short", {15, 0, 0}, 0.95f, false},
      {"right of right, straddling", {15, 0, 0}, 1.05f, true},
      {"left of left, short", {-15, 0, 0}, 0.95f, false},
      {"left of left, straddling", {-15, 0, 0}, 1.05f, true},
      {"just inside the corner", {13.2f, 9.9f, 0}, 0.0f, true},
      {"just outside the corner", {13.5f, 10.1f, 0}, 0.0f, false},
  };
  for (const SphereCase& c : cases) EXPECT_EQ(camera.IsSphereVisible(c.centre, c.radius), c.visible) << c.name;

  // The planes face inward.
  for (const FrustumPlane& plane : camera.m_Frustum)
    EXPECT_GT(d3dx::Vec3Dot(Vector3(0, 0, 0) - plane.p0, plane.normal), 0.0f);
}

TEST_F(CameraTest, ViewVolumeTurnsWithTheCameraAndIgnoresItsOwnClipDistances) {
  CCamera camera;
  camera.MoveTo(0, 0, 0, 0);
  camera.SetTargetMode(TARGET_POINT);
  camera.SetTarget(Vector3(10, 0, 0), 0);
  // The camera's own far distance is not the volume's: that is the shared one.
  camera.SetProjection(-1, -1, 50.0f, -1);
  camera.UpdateView();
  EXPECT_TRUE(camera.IsSphereVisible({100, 0, 0}, 0.0f));
  EXPECT_FALSE(camera.IsSphereVisible({-5, 0, 0}, 1.0f));
  EXPECT_FALSE(camera.IsSphereVisible({0, 0, 20}, 1.0f));
  EXPECT_FALSE(camera.IsSphereVisible({1200, 0, 0}, 1.0f));
}

TEST_F(CameraTest, ViewVolumeIsRebuiltWhenTheViewOrTheLensChanges) {
  CCamera camera;
  camera.UpdateView();
  // 45 degrees up, 10 ahead: inside a quarter turn, outside a sixth of one.
  const Vector3 high(0, 8, 0);
  ASSERT_TRUE(camera.IsSphereVisible(high, 0.0f));

  // The same view again: the volume is kept as it is.
  camera.m_Frustum[0].normal = {0, 0, 0};
  camera.UpdateView();
  EXPECT_EQ(camera.m_Frustum[0].normal, Vector3(0, 0, 0));

  // Another camera's view on the device in between: rebuilt.
  CCamera other;
  other.MoveTo(0, 5, 0, 0);
  other.UpdateView();
  camera.UpdateView();
  EXPECT_NE(camera.m_Frustum[0].normal, Vector3(0, 0, 0));

  // Only the field of view changed: rebuilt too, so a zoom culls at once.
  camera.SetAngleOfView(1.0f / 3.0f);
  camera.UpdateView();
  EXPECT_FALSE(camera.IsSphereVisible(high, 0.0f));
  camera.SetAngleOfView(0.5f);
  camera.UpdateView();
  EXPECT_TRUE(camera.IsSphereVisible(high, 0.0f));
}

TEST_F(CameraTest, DeletedCameraIsNoLongerCurrent) {
  auto camera = std::make_unique<CCamera>();
  camera->UpdateView();
  ASSERT_EQ(CurrentCamera, camera.get());
  CCamera other;
  camera.reset();
  EXPECT_EQ(CurrentCamera, nullptr);
  other.UpdateView();
  camera = std::make_unique<CCamera>();
  camera.reset();
  EXPECT_EQ(CurrentCamera, &other);
}

}  // namespace
