#include "core/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Position.h"
#include "core/RenderHelpers.h"
#include "render/Camera.h"
#include "tests/core/ObjectTestSupport.h"

namespace {

using d3dx::Vector3;
using kelvo_test::RecordingObject;
using kelvo_test::ScopedDrawContext;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

Vector3 Transform(const Vector3& v) { return d3dx::Vec3TransformCoord(v, GetDeviceWorldTransform()); }

// Calls every guarded pass once and returns the bodies that ran.
std::vector<std::string> RunAllPasses(RecordingObject& o) {
  o.calls.clear();
  o.Render();
  o.RenderAfterWorld();
  o.RenderGlare();
  o.RenderReflection();
  o.RenderDepthEdge();
  o.RenderShadowMap();
  o.Render2D();
  o.RenderSoftShadow();
  o.RenderExtra();
  return o.calls;
}

TEST(ObjectPasses, GuardTable) {
  const std::vector<std::string> all = {"Draw",          "DrawAfterWorld", "DrawGlare",      "DrawReflection",
                                        "DrawDepthEdge", "DrawShadowMap",  "Draw2D",         "DrawSoftShadow",
                                        "DrawExtra"};
  struct Row {
    const char* name;
    int32_t state;
    bool late, device, backgroundDraw, foreground, draws;
  };
  const Row rows[] = {
      {"alive, in front", OBJECT_ALIVE, false, true, false, true, true},
      {"ending still draws", OBJECT_ENDING, false, true, false, true, true},
      {"delayed still draws", OBJECT_DELAYED, false, true, false, true, true},
      {"dead", OBJECT_DEAD, false, true, false, true, false},
      {"late frame", OBJECT_ALIVE, true, true, true, true, false},
      {"no device", OBJECT_ALIVE, false, false, true, true, false},
      {"background, background drawing off", OBJECT_ALIVE, false, true, false, false, false},
      {"background, background drawing on", OBJECT_ALIVE, false, true, true, false, true},
  };
  for (const Row& row : rows) {
    ScopedDrawContext draw;
    CRenderContext& context = draw.Context();
    context.m_LateFrame = row.late;
    if (!row.device) context.m_pDevice = nullptr;
    context.m_BackgroundDraw = row.backgroundDraw;
    ScopedDrawContext::Foreground() = row.foreground;

    RecordingObject o;
    o.m_State = row.state;
    EXPECT_EQ(RunAllPasses(o), row.draws ? all : std::vector<std::string>()) << row.name;
    // The update runs whatever the drawing does, unless the object is dead.
    o.Update();
    EXPECT_EQ(o.updates, row.state == OBJECT_DEAD ? 0 : 1) << row.name;
  }

  // Without any render context nothing draws.
  CRenderContext* saved = g_pRenderContext;
  g_pRenderContext = nullptr;
  RecordingObject o;
  EXPECT_TRUE(RunAllPasses(o).empty());
  g_pRenderContext = saved;
}

TEST(ObjectPasses, RenderAndUpdateOnADeadObjectOnlyAges) {
  ScopedDrawContext draw;
  RecordingObject o;
  o.m_Velocity = {1, 0, 0};
  o.RenderAndUpdate();
  EXPECT_EQ(o.calls, std::vector<std::string>{"Draw"});
  EXPECT_EQ(o.m_Position, Vector3(1, 0, 0));

  o.calls.clear();
  o.Kill();
  o.RenderAndUpdate();
  EXPECT_TRUE(o.calls.empty());
  EXPECT_EQ(o.m_Age, 1);
  EXPECT_EQ(o.m_Position, Vector3(1, 0, 0));
}

TEST(ObjectPasses, RenderWithModeAndRenderAt) {
  ScopedDrawContext draw;
  RecordingObject o;
  o.RenderWithMode(1);
  o.RenderWithMode(4);
  EXPECT_TRUE(o.calls.empty());
  o.RenderWithMode(0);
  EXPECT_EQ(o.calls.size(), 1u);

  o.m_Position = {1, 2, 3};
  o.MoveTo(Vector3(9, 9, 9), 10);
  o.positionChanges = 0;
  o.RenderAt({5, 6, 7});
  ASSERT_EQ(o.drawnAt.size(), 2u);
  EXPECT_EQ(o.drawnAt[1], Vector3(5, 6, 7));
  EXPECT_EQ(o.m_Position, Vector3(1, 2, 3));
  EXPECT_EQ(o.positionChanges, 2);
  // Drawing elsewhere stops a running position tween.
  EXPECT_FALSE(o.IsMoving());
}

TEST(ObjectPasses, ResetKeepsTweensBrakeAndColour) {
  CObject parent, watcher;
  CObject o;
  o.m_Color = {0.5f, 0.5f, 0.5f, 1.0f};
  o.m_pParent = &parent;
  o.m_pFocusWatcher = &watcher;
  o.m_HistoryFlag = 1;
  o.m_pHistory->Resize(4, nullptr);
  o.m_HitAllowance = 0;
  o.m_UserFlag = o.m_UserFlag2 = 1;
  o.SetTargetMode(TARGET_POINT);
  o.SetTarget(Vector3(1, 1, 1), 0);
  o.m_Velocity = o.m_Impulse = o.m_AngularVelocity = {1, 2, 3};
  o.MoveTo(Vector3(10, 0, 0), 10);
  o.m_Brake.Start(0.5f, 0.0f);
  o.m_FadeLength = 4;
  o.Start(9);
  o.Update();

  o.Reset();
  EXPECT_EQ(o.m_Age, -1);
  EXPECT_EQ(o.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(o.m_LifeLength, 0);
  EXPECT_EQ(o.m_FadeLength, 0);
  EXPECT_EQ(o.m_pParent, nullptr);
  EXPECT_EQ(o.m_pFocusWatcher, nullptr);
  EXPECT_EQ(o.m_HistoryFlag, 0);
  EXPECT_TRUE(o.m_pHistory->m_Points.empty());
  EXPECT_EQ(o.m_HitAllowance, 1);
  EXPECT_EQ(o.m_UserFlag + o.m_UserFlag2, 0);
  EXPECT_EQ(o.m_TargetMode, TARGET_DIRECTION);
  EXPECT_TRUE(o.IsEulerMode());
  EXPECT_EQ(o.m_Target, Vector3(0, 0, 1));
  EXPECT_EQ(o.m_Position, Vector3());
  EXPECT_EQ(o.m_Velocity, Vector3());
  EXPECT_EQ(o.m_Impulse, Vector3());
  EXPECT_EQ(o.m_AngularVelocity, Vector3());
  EXPECT_EQ(o.m_Color.r, 0.5f);
  EXPECT_TRUE(o.m_Brake.IsBraking());
  // The position tween goes on from its stored start towards its goal.
  ASSERT_TRUE(o.IsMoving());
  for (int i = 0; i < 9; ++i) o.Update();
  EXPECT_EQ(o.m_Position, Vector3(10, 0, 0));
}

TEST(ObjectTransforms, EulerAndLookAt) {
  CObject parent;
  parent.m_Position = {100, 0, 0};
  CObject o;
  o.m_pParent = &parent;
  o.m_Position = {1, 2, 3};
  // Euler: half a turn about y takes +z to -z; the parent is not added.
  o.RotateTo(0, 1.0f, 0, 0);
  o.SetWorldTransform();
  ExpectNear(Transform({0, 0, 1}), {1, 2, 2});
  // About x, then y: +y goes to +z, then to +x.
  o.RotateTo(0.5f, 0.5f, 0, 0);
  o.SetWorldTransform();
  ExpectNear(Transform({0, 1, 0}), {2, 2, 3});

  // Look-at: the local +z follows the direction and the origin sits at the
  // world position.
  o.SetTarget(Vector3(1, 0, 0), 0);
  o.SetWorldTransform();
  ExpectNear(Transform({0, 0, 1}), {102, 2, 3});
  ExpectNear(Transform({0, 1, 0}), {101, 3, 3});
  ExpectNear(Transform({1, 0, 0}), {101, 2, 2});

  // Offsets: the rotation offset only counts in Euler mode.
  o.SetWorldTransformOffset(0, 1.0f, 0, 0, 10, 0);
  ExpectNear(Transform({0, 0, 1}), {102, 12, 3});
  o.RotateTo(0, 0, 0, 0);
  o.SetWorldTransformOffset(0, 0.5f, 0, 0, 10, 0);
  ExpectNear(Transform({0, 0, 1}), {2, 12, 3});
}

TEST(ObjectTransforms, DirectionFollowsTheTargetMode) {
  CObject parent;
  parent.m_Position = {0, 0, 10};
  CObject o;
  o.m_pParent = &parent;
  o.SetTarget(Vector3(0, 3, 4), 0);
  ExpectNear(*o.GetDirection(), {0, 0.6f, 0.8f});
  // A point target is seen from the world position.
  o.SetTargetMode(TARGET_POINT);
  o.SetTarget(Vector3(0, 0, 20), 0);
  ExpectNear(*o.GetDirection(), {0, 0, 1});
  // An unknown mode keeps the last direction.
  o.m_TargetMode = 7;
  o.m_Target = {1, 0, 0};
  ExpectNear(*o.GetDirection(), {0, 0, 1});
}

TEST(ObjectTransforms, MirrorAndBillboard) {
  CObject o;
  o.m_Position = {1, 2, 3};
  o.SetWorldTransformWith(d3dx::Plane(0, 1, 0, 0));
  ExpectNear(Transform({0, 1, 0}), {1, -3, 3});
  // Look-at mirrored: the stored point target is taken as a direction as it
  // is, and the translation is the own position.
  CObject parent;
  parent.m_Position = {50, 0, 0};
  o.m_pParent = &parent;
  o.SetTargetMode(TARGET_POINT);
  o.SetTarget(Vector3(0, 0, 5), 0);
  o.SetWorldTransformWith(d3dx::Plane(0, 1, 0, 0));
  ExpectNear(Transform({0, 0, 1}), {1, -2, 4});

  // A billboard faces the camera: with the view of a camera looking along
  // +x, the quad's +z points along +x and its +y stays up.
  o.m_pParent = nullptr;
  CCamera camera;
  camera.MoveTo(-10, 0, 0, 0);
  camera.SetTarget(Vector3(1, 0, 0), 0);
  camera.UpdateView();  // the current camera, with its view on the device
  o.SetBillboardTransform(0.3f, 0.7f, 0, 0, 0, 0);  // x and y angles do nothing
  ExpectNear(Transform({0, 0, 1}), {2, 2, 3});
  ExpectNear(Transform({0, 1, 0}), {1, 3, 3});
  // A roll of half a turn about the camera's direction turns up into down;
  // the offset is applied in the camera's frame before the roll.
  o.SetBillboardTransform(0, 0, 1.0f, 0, 1, 0);
  ExpectNear(Transform({0, 0, 0}), {1, 1, 3});
  SetDeviceViewTransform(d3dx::Matrix());
}

TEST(Positions, ResetSetAndAssign) {
  CPosition2D a;
  a.Set(1, 2, 3, 4);
  a.m_Extra[0] = 9;
  a.Reset();
  EXPECT_EQ(a.m_X + a.m_Y + a.m_Width + a.m_Height, 0);
  EXPECT_EQ(a.m_Extra[0], 9);

  CPosition2D b;
  b.Set(5, 6, 7, 8);
  b.m_Extra[1] = 3;
  a = b;
  EXPECT_EQ(a.m_X, 5);
  EXPECT_EQ(a.m_Height, 8);
  EXPECT_EQ(a.m_Extra[1], 0);

  CPosition3D p;
  p.Set(1, 2, 3);
  p.m_Width = 4;
  p.m_Extra3D = 5;
  EXPECT_EQ(p.m_Z, 3);
  p.Reset();
  EXPECT_EQ(p.m_X + p.m_Y + p.m_Z + p.m_Width + p.m_Extra3D, 0);
}

}  // namespace
