#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/History_Vector.h"
#include "core/Object.h"
#include "core/ObjectTween.h"
#include "tests/core/ObjectTestSupport.h"

namespace {

using d3dx::Vector3;
using kelvo_test::RecordingObject;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Updates until the position tween stops; returns the number of updates.
int UpdatesUntilStopped(CObject& o, const std::function<bool()>& running, int limit = 1000) {
  int n = 0;
  while (running() && n < limit) {
    o.Update();
    ++n;
  }
  return n;
}

TEST(ObjectTween, StepCountsFollowTheUnroundedSum) {
  // 1 / n in single precision added up: some counts land on 1 with their
  // n-th step, others one step later.
  const struct {
    int32_t frames;
    int updates;
  } cases[] = {{1, 1}, {10, 10}, {12, 13}, {60, 61}, {97, 98}};
  for (const auto& c : cases) {
    RecordingObject o;
    const Vector3 goal(3, -6, 9);
    o.MoveTo(goal, c.frames);
    int n = UpdatesUntilStopped(o, [&] { return o.IsMoving(); });
    EXPECT_EQ(n, c.updates) << c.frames << " frames";
    EXPECT_EQ(o.m_Position, goal) << c.frames << " frames";
    EXPECT_EQ(o.moveEnds, 1) << c.frames << " frames";
    EXPECT_EQ(o.m_MoveTween.m_T, 1.0f);
  }
}

TEST(ObjectTween, FollowsTheSmoothCurveAndShowsTheFirstStepAtOnce) {
  CObject o;
  o.MoveTo(Vector3(8, 0, -8), 4);
  const float expected[] = {0.15625f, 0.5f, 0.84375f, 1.0f};  // 3t^2 - 2t^3
  for (float h : expected) {
    o.Update();
    ExpectNear(o.m_Position, {8 * h, 0, -8 * h});
  }
  // A goal equal to the start starts nothing, and leaves a running tween be.
  o.MoveTo(Vector3(0, 0, 0), 10);
  o.Update();
  o.MoveTo(o.m_Position, 5);
  EXPECT_FLOAT_EQ(o.m_MoveTween.m_Rate, 0.1f);
  EXPECT_EQ(o.m_MoveTween.m_Goal, Vector3(0, 0, 0));
}

// Every tweened quantity reaches its goal through the update, and a count of
// 0 or less sets it at once.
TEST(ObjectTween, EveryQuantity) {
  struct Quantity {
    const char* name;
    std::function<void(CObject&, const Vector3&, int32_t)> set;
    std::function<Vector3(CObject&)> get;
    ObjectTween CObject::*tween;
  };
  const Quantity quantities[] = {
      {"position", [](CObject& o, const Vector3& v, int32_t n) { o.MoveTo(v, n); },
       [](CObject& o) { return o.m_Position; }, &CObject::m_MoveTween},
      {"target", [](CObject& o, const Vector3& v, int32_t n) { o.SetTarget(v, n); },
       [](CObject& o) { return o.m_Target; }, &CObject::m_TargetTween},
      {"rotation", [](CObject& o, const Vector3& v, int32_t n) { o.RotateTo(v, n); },
       [](CObject& o) { return o.m_Rotation; }, &CObject::m_RotationTween},
      {"up vector", [](CObject& o, const Vector3& v, int32_t n) { o.SetUpVector(v, n); },
       [](CObject& o) { return o.m_UpVector; }, &CObject::m_UpVectorTween},
      {"velocity", [](CObject& o, const Vector3& v, int32_t n) { o.SetVelocity(v, n); },
       [](CObject& o) { return o.m_Velocity; }, &CObject::m_VelocityTween},
      {"angular velocity", [](CObject& o, const Vector3& v, int32_t n) { o.SetAngularVelocity(v, n); },
       [](CObject& o) { return o.m_AngularVelocity; }, &CObject::m_AngularVelocityTween},
      {"front-move vector", [](CObject& o, const Vector3& v, int32_t n) { o.SetFrontMoveVector(&v, n); },
       [](CObject& o) { return o.m_FrontMoveVector; }, &CObject::m_FrontMoveTween},
  };
  const Vector3 goal(2, 4, 6);
  for (const Quantity& q : quantities) {
    for (int32_t atOnce : {0, -5}) {
      CObject o;
      q.set(o, Vector3(1, 1, 1), 30);
      q.set(o, goal, atOnce);
      EXPECT_EQ(q.get(o), goal) << q.name << " " << atOnce;
      EXPECT_FALSE((o.*q.tween).IsActive()) << q.name << " " << atOnce;
      // The tween that ran is stopped: the value stays.
      o.Update();
      EXPECT_EQ(q.get(o), goal) << q.name << " " << atOnce;
    }
    if (std::string(q.name) == "front-move vector") continue;  // the update leaves it alone
    CObject o;
    q.set(o, goal, 12);
    for (int i = 0; i < 12; ++i) o.Update();
    EXPECT_TRUE((o.*q.tween).IsActive()) << q.name;
    o.Update();
    EXPECT_FALSE((o.*q.tween).IsActive()) << q.name;
    EXPECT_EQ(q.get(o), goal) << q.name;
  }
  CObject o;
  o.SetFrontMoveVector(&goal, 1);
  o.Update();
  EXPECT_EQ(o.m_FrontMoveVector, Vector3()) << "the update does not advance the front-move vector";
}

TEST(ObjectTween, CurveMoves) {
  // With zero tangents a curve move is a plain move without the notification.
  RecordingObject a, b;
  a.MoveTo(Vector3(5, 5, 0), 7);
  b.MoveAlongCurve({5, 5, 0}, {}, {}, 7);
  EXPECT_EQ(a.positionChanges, 1);
  EXPECT_EQ(b.positionChanges, 0);
  for (int i = 0; i < 7; ++i) {
    a.Update();
    b.Update();
    EXPECT_EQ(a.m_Position, b.m_Position) << i;
  }
  EXPECT_EQ(b.moveEnds, 1);

  // Tangents bend the path but not the end points.
  RecordingObject c;
  c.MoveAlongCurve({4, 0, 0}, {0, 8, 0}, {0, -8, 0}, 2);
  c.Update();
  ExpectNear(c.m_Position, {2, 2, 0});
  c.Update();
  EXPECT_EQ(c.m_Position, Vector3(4, 0, 0));

  // A curve of no frames (or fewer) is done with the next update.
  for (int32_t frames : {0, -3}) {
    RecordingObject d;
    d.MoveAlongCurve({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, frames);
    EXPECT_TRUE(d.IsMoving());
    d.Update();
    EXPECT_EQ(d.m_Position, Vector3(1, 2, 3)) << frames;
    EXPECT_FALSE(d.IsMoving());
    EXPECT_EQ(d.moveEnds, 1);
  }
}

TEST(ObjectVelocity, UpdateOrder) {
  CObject o;
  o.SetVelocity(Vector3(1, 0, 0), 0);
  o.Update();
  o.Update();
  EXPECT_EQ(o.m_Position, Vector3(2, 0, 0));
  EXPECT_EQ(o.m_LastPosition, Vector3(2, 0, 0));

  // While the position is tweened the velocity does not move the object and
  // cannot be read.
  o.MoveTo(Vector3(2, 10, 0), 2);
  Vector3 out(7, 7, 7);
  o.GetVelocity(out);
  EXPECT_EQ(out, Vector3(7, 7, 7));
  o.Update();
  o.Update();
  EXPECT_EQ(o.m_Position, Vector3(2, 10, 0));
  o.GetVelocity(out);
  EXPECT_EQ(out, Vector3(1, 0, 0));

  // A velocity tween sets the velocity after it was used: the new value
  // moves the object from the next update on.
  CObject p;
  p.SetVelocity(4, 0, 0, 1);
  p.Update();
  EXPECT_EQ(p.m_Position, Vector3(0, 0, 0));
  EXPECT_EQ(p.m_Velocity, Vector3(4, 0, 0));
  p.Update();
  EXPECT_EQ(p.m_Position, Vector3(4, 0, 0));

  // Adding works only while no velocity tween runs.
  p.SetVelocity(8, 0, 0, 10);
  p.AddVelocity({100, 0, 0});
  EXPECT_EQ(p.m_Velocity, Vector3(4, 0, 0));
  p.SetVelocity2D({1, 2});
  EXPECT_FALSE(p.m_VelocityTween.IsActive());
  p.AddVelocity({1, 1, 1});
  EXPECT_EQ(p.m_Velocity, Vector3(2, 3, 1));

  // A null vector changes nothing.
  p.SetVelocity(nullptr);
  p.SetVelocity(nullptr, 5);
  p.SetUpVectorVelocity(nullptr);
  EXPECT_EQ(p.m_Velocity, Vector3(2, 3, 1));
  EXPECT_FALSE(p.m_VelocityTween.IsActive());

  // Angular and up-vector velocities add every update.
  CObject q;
  q.SetAngularVelocity({0, 0.25f, 0}, 0);
  const Vector3 upVelocity(0, 1, 0);
  q.SetUpVectorVelocity(&upVelocity);
  q.Update();
  q.Update();
  EXPECT_EQ(q.m_Rotation, Vector3(0, 0.5f, 0));
  EXPECT_EQ(q.m_UpVector, Vector3(0, 2, 0));
}

TEST(ObjectImpulse, DecaysAndClears) {
  CObject o;
  o.AddImpulse({1, 0, 0});
  const float steps[] = {1.0f, 0.95f, 0.9025f};
  float x = 0;
  for (float step : steps) {
    o.Update();
    x += step;
    EXPECT_NEAR(o.m_Position.x, x, 1e-5f);
  }
  // Cleared in the update in which its length falls below 0.001.
  float before = 0;
  int guard = 0;
  while (o.m_Impulse.x != 0.0f && guard++ < 1000) {
    before = o.m_Impulse.x;
    o.Update();
  }
  EXPECT_EQ(o.m_Impulse, Vector3());
  EXPECT_GE(before, 0.001f);
  EXPECT_LT(before * 0.95f, 0.001f);
  const float rest = o.m_Position.x;
  o.Update();
  EXPECT_EQ(o.m_Position.x, rest);

  // A tweened object shows no knock-back: the tween overwrites it.
  CObject t;
  t.MoveTo(Vector3(0, 0, 10), 10);
  t.AddImpulse({5, 0, 0});
  t.Update();
  EXPECT_EQ(t.m_Position.x, 0.0f);
  EXPECT_NEAR(t.m_Impulse.x, 4.75f, 1e-6f);

  t.AddImpulse({1, 0, 0});
  EXPECT_NEAR(t.m_Impulse.x, 5.75f, 1e-6f);
  t.ClearImpulse();
  EXPECT_EQ(t.m_Impulse, Vector3());
}

TEST(ObjectBrake, StopsAtTheTargetSpeed) {
  // Factor 0.9 to a standstill: 0.9^44 is the first power below 0.01.
  CObject o;
  o.SetVelocity(Vector3(0.6f, 0, 0.8f), 0);
  o.m_Brake.Start(0.9f, 0.0f);
  EXPECT_TRUE(o.m_Brake.IsBraking());
  int n = UpdatesUntilStopped(o, [&] { return o.m_Brake.IsBraking(); });
  EXPECT_EQ(n, 44);
  EXPECT_EQ(o.m_Velocity, Vector3());
  EXPECT_EQ(o.m_Brake.GetState(), OBJECT_DEAD);

  // To a non-zero speed: the direction stays and the speed is exact.
  CObject p;
  p.SetVelocity(Vector3(0, 3, 4), 0);
  p.m_Brake.Start(0.995f, 2.0f);
  UpdatesUntilStopped(p, [&] { return p.m_Brake.IsBraking(); });
  EXPECT_NEAR(d3dx::Vec3Length(p.m_Velocity), 2.0f, 1e-6f);
  ExpectNear(p.m_Velocity, {0, 1.2f, 1.6f});
  // Braking ran before the velocity moved the object in the same update.
  const Vector3 before = p.m_Position;
  p.Update();
  EXPECT_EQ(p.m_Position, before + p.m_Velocity);

  CBrake fresh;
  EXPECT_FALSE(fresh.IsBraking());
}

TEST(ObjectTarget, ModesAndTheirConversions) {
  struct Case {
    int32_t from, to;
    Vector3 expected;
  };
  // At (1, 2, 3) looking at (1, 2, 10): only point -> direction converts.
  const Case cases[] = {
      {TARGET_POINT, TARGET_DIRECTION, {0, 0, 7}},
      {TARGET_DIRECTION, TARGET_POINT, {1, 2, 10}},
      {TARGET_POINT, TARGET_POINT, {1, 2, 10}},
      {TARGET_DIRECTION, TARGET_DIRECTION, {1, 2, 10}},
  };
  for (const Case& c : cases) {
    CObject o;
    o.m_Position = {1, 2, 3};
    o.m_TargetMode = c.from;
    o.SetTarget(Vector3(1, 2, 10), 0);
    EXPECT_EQ(o.SetTargetMode(c.to), c.from);
    EXPECT_EQ(o.m_Target, c.expected) << c.from << " -> " << c.to;
  }

  // The conversion uses the world position; the target vector of a point
  // uses the own position.
  CObject parent;
  parent.m_Position = {0, 0, 5};
  CObject o;
  o.m_pParent = &parent;
  o.m_Position = {1, 2, 3};
  o.SetTargetMode(TARGET_POINT);
  o.SetTarget(1, 2, 10, 0);
  Vector3 v;
  o.GetTargetVector(v);
  EXPECT_EQ(v, Vector3(0, 0, 7));
  o.SetTargetMode(TARGET_DIRECTION);
  EXPECT_EQ(o.m_Target, Vector3(0, 0, 2));
  o.GetTargetVector(v);
  EXPECT_EQ(v, Vector3(0, 0, 2));
  o.m_TargetMode = 5;
  v = {9, 9, 9};
  o.GetTargetVector(v);
  EXPECT_EQ(v, Vector3(9, 9, 9));

  // A relative target is the point seen from the world position.
  o.m_TargetMode = TARGET_DIRECTION;
  o.SetTargetRelative({1, 2, 18}, 0);
  EXPECT_EQ(o.m_Target, Vector3(0, 0, 10));
}

TEST(ObjectTarget, OrientationModeAndFocusWatcher) {
  RecordingObject o;
  EXPECT_TRUE(o.IsEulerMode());
  o.SetTarget(Vector3(0, 1, 0), 5);
  EXPECT_FALSE(o.IsEulerMode());
  EXPECT_EQ(o.targetChanges, 1);
  EXPECT_EQ(o.m_TargetMode, TARGET_DIRECTION);
  o.RotateTo(0, 0, 1, 0);
  EXPECT_TRUE(o.IsEulerMode());
  o.SetTarget(0, 0, 1, 0);
  o.SetAngularVelocity({}, 0);
  EXPECT_TRUE(o.IsEulerMode());

  // A watcher is pointed at the object every update, its own target tween
  // switched off.
  CObject parent;
  parent.m_Position = {0, 10, 0};
  CObject actor;
  actor.m_pParent = &parent;
  actor.m_Position = {4, 0, 0};
  RecordingObject camera;
  camera.SetTarget(Vector3(0, 0, 50), 30);
  camera.targetChanges = 0;
  actor.m_pFocusWatcher = &camera;
  actor.Update();
  EXPECT_EQ(camera.m_TargetMode, TARGET_POINT);
  EXPECT_EQ(camera.m_Target, Vector3(4, 10, 0));
  EXPECT_FALSE(camera.IsTargetMoving());
  EXPECT_FALSE(camera.IsEulerMode());
  EXPECT_EQ(camera.targetChanges, 1);
  camera.Update();
  EXPECT_EQ(camera.m_Target, Vector3(4, 10, 0));
}

TEST(ObjectHistory, WindowOperations) {
  const Vector3 a(1, 0, 0), b(2, 0, 0), c(3, 0, 0), d(4, 1, 0);
  CHistory_Vector h;
  EXPECT_EQ(h.m_Length, 0);
  h.Push(a);  // nothing to push into
  EXPECT_TRUE(h.m_Points.empty());

  h.Resize(3, &a);
  EXPECT_EQ(h.m_Length, 3);
  EXPECT_EQ(h.m_Points, (std::deque<Vector3>{a, a, a}));
  h.Push(b);
  h.Push(c);
  h.Push(d);
  EXPECT_EQ(h.m_Points, (std::deque<Vector3>{b, c, d}));
  Vector3 delta;
  EXPECT_TRUE(h.GetLastDelta(delta));
  EXPECT_EQ(delta, Vector3(1, 1, 0));

  h.Resize(1, nullptr);
  EXPECT_EQ(h.m_Points, (std::deque<Vector3>{Vector3()}));
  delta = {7, 7, 7};
  EXPECT_FALSE(h.GetLastDelta(delta));
  EXPECT_EQ(delta, Vector3(7, 7, 7));
  h.Resize(0, &a);
  EXPECT_TRUE(h.m_Points.empty());
  EXPECT_EQ(h.m_Length, 0);
}

TEST(ObjectHistory, RecordsThePositionBeforeTheVelocity) {
  CObject o;
  o.m_pHistory->Resize(3, nullptr);
  o.SetVelocity(Vector3(1, 0, 0), 0);
  o.Update();  // not recording yet
  o.m_HistoryFlag = 1;
  o.Update();
  o.Update();
  EXPECT_EQ(o.m_pHistory->m_Points, (std::deque<Vector3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(o.m_Position, Vector3(3, 0, 0));
}

TEST(ObjectCopy, TakesOverPoseAndRunningTweens) {
  CObject parent;
  parent.m_Position = {100, 0, 0};
  CObject source;
  source.m_pParent = &parent;
  source.m_Position = {1, 0, 0};
  source.SetVelocity(Vector3(0, 1, 0), 0);
  source.SetUpVector(Vector3(0, 1, 0), 0);
  source.SetTarget(Vector3(0, 0, 9), 4);
  source.RotateTo(Vector3(0, 0.5f, 0), 6);  // Euler again
  source.SetAngularVelocity({0, 0, 0.1f}, 0);
  source.AddImpulse({3, 0, 0});
  source.Update();

  RecordingObject other;
  other.CopyTo(&other);  // copying into itself changes nothing
  EXPECT_EQ(other.positionChanges, 0);
  source.CopyTo(&other);
  EXPECT_EQ(other.m_Position, Vector3(104, 1, 0));  // the source's world position
  EXPECT_EQ(other.positionChanges, 1);
  EXPECT_EQ(other.m_Velocity, source.m_Velocity);
  EXPECT_EQ(other.m_UpVector, Vector3(0, 1, 0));
  EXPECT_EQ(other.m_Rotation, source.m_Rotation);
  EXPECT_EQ(other.m_Target, source.m_Target);
  EXPECT_TRUE(other.IsEulerMode());
  // Not copied: angular velocity, impulse, parent.
  EXPECT_EQ(other.m_AngularVelocity, Vector3());
  EXPECT_EQ(other.m_Impulse, Vector3());
  EXPECT_EQ(other.m_pParent, nullptr);
  // The running tweens go on in the copy and end with the source's.
  for (int i = 0; i < 5; ++i) {
    source.Update();
    other.Update();
    EXPECT_EQ(other.m_Target, source.m_Target) << i;
  }
  EXPECT_EQ(other.m_Rotation.y, 0.5f);
  EXPECT_EQ(other.m_Target, Vector3(0, 0, 9));

  // The target mode is set through SetTargetMode: a copy in point mode that
  // takes a direction converts the (already copied) target.
  CObject pointer;
  pointer.m_Position = {0, 0, 1};
  pointer.m_TargetMode = TARGET_POINT;
  CObject director;
  director.m_Position = {0, 0, 2};
  director.SetTarget(Vector3(0, 0, 5), 0);
  director.CopyTo(&pointer);
  EXPECT_EQ(pointer.m_TargetMode, TARGET_DIRECTION);
  EXPECT_EQ(pointer.m_Target, Vector3(0, 0, 3));  // the copied target minus the copied position
  EXPECT_FALSE(pointer.IsEulerMode());
}

}  // namespace
