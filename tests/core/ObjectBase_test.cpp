#include "core/ObjectBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/NotifyMessage.h"
#include "core/Object.h"

namespace {

// The bare base, as the lightweight members use it.
struct BareObject : CObjectBase {
  int onUpdates = 0;
  void OnUpdate() override {
    ++onUpdates;
    CObjectBase::OnUpdate();
  }
};

char StateLetter(int32_t state) {
  switch (state) {
    case OBJECT_DELAYED: return 'W';
    case OBJECT_ALIVE: return 'A';
    case OBJECT_ENDING: return 'E';
    case OBJECT_DEAD: return 'D';
  }
  return '?';
}

// The state right after the setup, then after each update: W delayed,
// A alive, E ending, D dead.
std::string Trace(CObjectBase& object, const std::function<void(CObjectBase&)>& setup, size_t updates) {
  setup(object);
  std::string trace(1, StateLetter(object.GetState()));
  for (size_t i = 0; i < updates; ++i) {
    object.Update();
    trace += StateLetter(object.GetState());
  }
  return trace;
}

struct LifeCase {
  const char* name;
  std::function<void(CObjectBase&)> setup;
  std::string expected;
};

TEST(ObjectLife, StateTables) {
  const LifeCase cases[] = {
      // Life L = 4 with fade F = 3: alive after updates 1..L-1, ending after
      // L..L+F-2, dead after L+F-1.
      {"start with life and fade", [](CObjectBase& o) { o.m_FadeLength = 3; o.Start(4); }, "AAAAEED"},
      {"start with life, no fade", [](CObjectBase& o) { o.Start(3); }, "AAADD"},
      {"start 0 without fade kills at once", [](CObjectBase& o) { o.Start(0); }, "DDD"},
      {"start 0 with fade fades at once", [](CObjectBase& o) { o.m_FadeLength = 2; o.Start(0); }, "EEDD"},
      {"end 3", [](CObjectBase& o) { o.End(3, 0); }, "EEEDD"},
      {"end 0 kills", [](CObjectBase& o) { o.End(0, 0); }, "DD"},
      {"end -5 never runs out", [](CObjectBase& o) { o.End(-5, 0); }, "EEEEEE"},
      {"delay 0 on a fresh object kills", [](CObjectBase& o) { o.Delay(0); }, "DD"},
      {"delay -1 also starts with the life length", [](CObjectBase& o) { o.Delay(-1); }, "DD"},
      {"delay expiry without life: alive, no limit", [](CObjectBase& o) { o.Delay(3); }, "WWWAAAAA"},
      // The delay expiry starts the stored life in its own update; the life
      // counts from the next one.
      {"delay then life", [](CObjectBase& o) { o.Start(3); o.Delay(2); }, "WWAAADD"},
      {"delay expiry with a fade only", [](CObjectBase& o) { o.m_FadeLength = 3; o.Delay(2); }, "WWEEEDD"},
      {"delay, life and fade", [](CObjectBase& o) { o.m_FadeLength = 2; o.Start(2); o.Delay(1); }, "WAAEDD"},
      {"suspend waits", [](CObjectBase& o) { EXPECT_EQ(o.Suspend(), 0); }, "WWWW"},
      {"revive lifts the life limit", [](CObjectBase& o) { o.Start(2); o.Revive(); }, "AAAAA"},
      {"revive brings back the dead", [](CObjectBase& o) { o.Kill(); o.Revive(); }, "AAA"},
      {"negative life never runs out", [](CObjectBase& o) { o.Start(-2); }, "AAAA"},
  };
  for (const LifeCase& c : cases) {
    BareObject bare;
    EXPECT_EQ(Trace(bare, c.setup, c.expected.size() - 1), c.expected) << c.name << " (base)";
    // The full update of a scene object opens with the same countdown.
    CObject object;
    EXPECT_EQ(Trace(object, c.setup, c.expected.size() - 1), c.expected) << c.name << " (object)";
  }
}

TEST(ObjectLife, CountersAndLengths) {
  BareObject o;
  o.m_FadeLength = 5;
  o.Start(10);
  EXPECT_EQ(o.m_LifeCount, 10);
  EXPECT_EQ(o.m_LifeLength, 10);
  for (int i = 0; i < 10; ++i) o.Update();
  // The fade took over in the update where the life ran out, and already
  // counted its first frame.
  EXPECT_EQ(o.GetState(), OBJECT_ENDING);
  EXPECT_EQ(o.m_LifeCount, 0);
  EXPECT_EQ(o.m_FadeCount, 4);
  EXPECT_EQ(o.m_FadeLength, 5);

  // Revive clears the life only; the delay and fade values stay.
  o.Delay(7);
  o.Revive();
  EXPECT_EQ(o.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(o.m_LifeLength, 0);
  EXPECT_EQ(o.m_DelayLength, 7);
  EXPECT_EQ(o.m_FadeLength, 5);
}

TEST(ObjectLife, DeadObjectsOnlyAge) {
  BareObject o;
  o.Kill();
  EXPECT_EQ(o.Update(), OBJECT_DEAD);
  EXPECT_EQ(o.Update(), OBJECT_DEAD);
  EXPECT_EQ(o.m_Age, 2);
  EXPECT_EQ(o.onUpdates, 0);
  o.Revive();
  o.Update();
  EXPECT_EQ(o.onUpdates, 1);
  EXPECT_EQ(o.m_Age, 3);
}

TEST(ObjectLife, ConstructionAndReset) {
  BareObject bare;
  EXPECT_EQ(bare.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(bare.m_Age, 0);
  EXPECT_EQ(bare.m_Color.a, 0.0f);
  EXPECT_FALSE(bare.m_MoveTween.IsActive());

  CObject object;
  // A scene object starts from its own reset: age -1, 0 after the first update.
  EXPECT_EQ(object.m_Age, -1);
  object.Update();
  EXPECT_EQ(object.m_Age, 0);
  const d3dx::Color& c = object.m_Color;
  EXPECT_TRUE(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f);

  // The base reset: alive, age 0, colour cleared, parent forgotten.
  BareObject parent;
  bare.m_pParent = &parent;
  bare.m_Age = 50;
  InitColorWhite(bare.m_Color);
  bare.Kill();
  bare.Reset();
  EXPECT_EQ(bare.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(bare.m_Age, 0);
  EXPECT_EQ(bare.m_Color.r, 0.0f);
  EXPECT_EQ(bare.m_pParent, nullptr);
}

TEST(ObjectLife, WorldPositionAddsTheImmediateParentOnly) {
  BareObject grandParent, parent, child;
  grandParent.m_Position = {100, 0, 0};
  parent.m_Position = {10, 20, 30};
  parent.m_pParent = &grandParent;
  child.m_Position = {1, 2, 3};
  EXPECT_EQ(*child.GetWorldPosition(), d3dx::Vector3(1, 2, 3));
  EXPECT_EQ(child.GetWorldPosition(), &child.m_Position);

  child.m_pParent = &parent;
  EXPECT_EQ(*child.GetWorldPosition(), d3dx::Vector3(11, 22, 33));
  EXPECT_EQ(child.m_WorldPosition, d3dx::Vector3(11, 22, 33));
}

TEST(ObjectLife, NotifyKindTwoForgetsTheParent) {
  BareObject parent, child;
  NotifyMessage message;
  EXPECT_EQ(message.m_Kind, 0);
  child.m_pParent = &parent;
  message.m_Kind = 3;
  EXPECT_EQ(child.OnNotify(&message), &message);
  EXPECT_EQ(child.m_pParent, &parent);
  message.m_Kind = 2;
  EXPECT_EQ(child.OnNotify(&message), &message);
  EXPECT_EQ(child.m_pParent, nullptr);
  EXPECT_EQ(child.OnNotify(nullptr), nullptr);
}

}  // namespace
