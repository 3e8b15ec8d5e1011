// The homing ray and the wreck: steering by age, flight along the history,
// life and hits, and the wreck's life, fade, sinking and bomb.
#include <gtest/gtest.h>

#include <memory>

#include "core/EngineParameters.h"
#include "foundation/Random.h"
#include "games/PlayerCrushed.h"
#include "games/Ray.h"
#include "render/Bombs.h"
#include "render/SimpleMesh.h"
#include "render/TriangleParticles.h"
#include "resources/PlayerParameterConst.h"
#include "tests/support/RecordRenderer.h"

namespace {

using d3dx::Vector3;

// Gives each test a recording renderer, a spark pool and a bomb list, reached by the code under
// test through globals. The ray settings are global too, so they are put back afterwards and no
// test sees another's values.
class RayWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion below, because TearDown runs even when SetUp fails and would
    // otherwise restore default settings.
    saved = g_EngineParameters.rayParameters;
    ASSERT_TRUE(r.Create());
    g_pBitmapControler = r.renderer.get();
    g_pTriangleParticles = sparks.get();
    g_pBombs = &bombs;
  }
  void TearDown() override {
    g_EngineParameters.rayParameters = saved;
    // The three globals point at members of this fixture, which are destroyed with it, so they
    // must not outlive the test.
    g_pBitmapControler = nullptr;
    g_pTriangleParticles = nullptr;
    g_pBombs = nullptr;
  }
  RunningEffectParticleParameter& Settings() { return g_EngineParameters.rayParameters; }

  RunningEffectParticleParameter saved;
  kelvo_test::RecordRenderer r;
  std::unique_ptr<CTriangleParticles> sparks = std::make_unique<CTriangleParticles>();
  CBombs bombs;
};

// Steering depends only on the age, the target and the mark, so it is tested without flying a ray.
// The ages come in pairs on both sides of a change: 11 and 12, 35 and 36, 89 and 90.
TEST(RaySteering, ByAgeAndTarget) {
  CPlayer target;
  target.MoveTo(5, 6, 7, 0);
  struct Case {
    int age;
    bool hasTarget, marked;
    float weight;
    bool missed;
  };
  const Case cases[] = {
      {0, true, true, 0.18f, false},    {11, false, false, 0.18f, false},  // launch, whatever the target
      {12, true, false, 0.6f, false},   {35, true, false, 0.6f, false},    // an unmarked target until 36
      {36, true, false, 0.0f, false},   {47, true, false, 0.0f, false},
      {300, true, false, 0.0f, true},                                      // given up on it later
      {12, true, true, 0.6f, false},    {400, true, true, 0.6f, false},    // a marked one until the hit
      {89, false, false, 0.0f, false},  {90, false, false, 0.0f, true},    // no target: missed at 1.5 s
  };
  for (const Case& c : cases) {
    const CRay::Steering s = CRay::Steer(c.age, c.hasTarget ? &target : nullptr, c.marked);
    EXPECT_FLOAT_EQ(s.weight, c.weight) << c.age << " " << c.hasTarget << c.marked;
    EXPECT_EQ(s.missed, c.missed) << c.age;
    // The weight shows which aim applies: 0.6 homes on the target's position, 0.18 aims at a far
    // point straight ahead along z. With weight 0 the aim is left unchecked.
    if (c.weight == 0.6f) { EXPECT_EQ(s.aim, Vector3(5, 6, 7)); }
    if (c.weight == 0.18f) { EXPECT_EQ(s.aim, Vector3(0, 0, 10000)); }
  }
}

TEST_F(RayWorld, ARayFliesItsHistoryKeepsItsSpeedAndHomesOnItsTarget) {
  Settings().historyCount = 8;
  Settings().count = 2;
  CRay ray(Vector3(0, 0, 0));
  EXPECT_EQ(ray.m_RayFlag, 0);
  EXPECT_EQ(ray.m_pHistory->m_Points.size(), 8u);
  ray.SetVelocity(Vector3(0, 0.5f, 0), 0);
  CPlayer target;
  target.MoveTo(0, 0, 40, 0);
  ray.SetTargetUnit(&target);
  // While it steers it keeps the length of its first step (the velocity's
  // own move plus a step of the velocity's length); once it flies straight
  // (age 36 for an unmarked target) it goes one unit a frame.
  Vector3 d;
  // The first step is taken alone because its length is the measure for the whole steered part.
  ray.Update();
  ASSERT_TRUE(ray.m_pHistory->GetLastDelta(d));
  const float first = d3dx::Vec3Length(d);
  EXPECT_GT(first, 0.5f);
  // Together with the first update this makes 36, covering ages 0 to 35, the last steered one.
  for (int i = 1; i < 36; ++i) ray.Update();
  ASSERT_TRUE(ray.m_pHistory->GetLastDelta(d));
  EXPECT_NEAR(d3dx::Vec3Length(d), first, 1e-4f);
  for (int i = 36; i < 60; ++i) ray.Update();
  ASSERT_TRUE(ray.m_pHistory->GetLastDelta(d));
  EXPECT_NEAR(d3dx::Vec3Length(d), 1.0f, 1e-4f);
  EXPECT_EQ(ray.m_pHistory->m_Points.back(), ray.m_Position);
  EXPECT_EQ(ray.m_Velocity, Vector3(0, 0, 0)) << "it moves only by its own history";
  EXPECT_EQ(ray.m_SavedVelocity, ray.m_Velocity);
  // 1 + 35 + 24 = 60 updates with a count of 2 give 120 sparks.
  EXPECT_EQ(sparks->GetCount(), 2u * 60u) << "two trailing sparks a frame";
  EXPECT_GT(ray.m_Position.z, 10.0f) << "it has turned towards the target";
  EXPECT_EQ(ray.m_RayFlag, 0);
  EXPECT_EQ(ray.m_LifeCountdown, CRay::kLife - 60);
}

TEST_F(RayWorld, ATargetDeletedInFlightLeavesTheRayFlyingStraight) {
  Settings().historyCount = 4;
  CRay ray(Vector3(0, 0, 0));
  ray.SetVelocity(Vector3(0, 0, 1), 0);
  auto* target = new CPlayer();
  target->m_GameFlag = 1;
  target->MoveTo(30, 0, 30, 0);
  ray.SetTargetUnit(target);
  // Twenty updates take the ray past the launch phase, which ends at age 12, so it is homing when
  // the target goes.
  for (int i = 0; i < 20; ++i) ray.Update();
  delete target;
  EXPECT_EQ(ray.GetTargetUnit(), nullptr);
  Vector3 before;
  ray.m_pHistory->GetLastDelta(before);
  for (int i = 0; i < 5; ++i) ray.Update();
  Vector3 after;
  ray.m_pHistory->GetLastDelta(after);
  // Without a target the weight is 0, so the direction of the last steered step is kept and only
  // its length becomes 1.
  EXPECT_NEAR(d3dx::Vec3Length(after - d3dx::Vec3Normalize(before)), 0.0f, 1e-5f)
      << "unsteered, one unit a frame along its course";
  // 20 + 5 + 66 = 91 updates reach age 90, the first at which a ray without a target counts as
  // missed.
  for (int i = 25; i < 91; ++i) ray.Update();
  EXPECT_EQ(ray.m_RayFlag, 1) << "a ray without a target has missed";
}

TEST_F(RayWorld, WithoutAHistoryARayStaysAndDrawsNothingThenDiesOfAge) {
  Settings().historyCount = 0;
  Settings().drawStyle = 0;
  CRay ray(Vector3(1, 2, 3));
  r.device().ClearCalls();
  // One update short of its life: the ray must still be alive here and die on the next one.
  for (int i = 0; i < CRay::kLife - 1; ++i) ray.Update();
  ray.Draw();
  EXPECT_EQ(ray.m_Position, Vector3(1, 2, 3));
  EXPECT_TRUE(r.device().Draws().empty());
  EXPECT_FALSE(ray.IsDead());
  ray.Update();
  EXPECT_TRUE(ray.IsDead()) << "killed after 480 frames";
}

TEST_F(RayWorld, DrawStylesAndTheFadeAfterAHit) {
  Settings().historyCount = 6;
  for (int style : {0, 1, 2}) {
    Settings().drawStyle = style;
    CRay ray(Vector3(0, 0, 0));
    ray.SetVelocity(Vector3(0, 0, 1), 0);
    // Ten updates spread the history out, so that styles 0 and 1 have a trail to draw.
    for (int i = 0; i < 10; ++i) ray.Update();
    r.device().ClearCalls();
    ray.Draw();
    EXPECT_EQ(r.device().Draws().empty(), style == 2) << style;
  }
  CRay ray(Vector3(0, 0, 0));
  CPlayer enemy;
  const size_t before = sparks->GetCount();
  // A hit does not remove the ray at once: it goes into the ending state with 60 frames to fade
  // and throws five sparks.
  ray.OnHit(&enemy);
  EXPECT_EQ(ray.m_State, OBJECT_ENDING);
  EXPECT_EQ(ray.m_FadeCount, 60);
  EXPECT_EQ(sparks->GetCount(), before + 4 + 1);
  const Vector3 at = ray.m_Position;
  ray.Update();
  EXPECT_EQ(ray.m_Position, at) << "an ending ray no longer moves";
}

TEST_F(RayWorld, AWreckLivesHalfToOneAndAHalfTimesItsLife) {
  // A fixed seed gives the same forty lengths on every run, so the spread checks below cannot fail
  // by chance.
  EngineRandom.Seed(7);
  int shortest = 1000, longest = 0;
  for (int i = 0; i < 40; ++i) {
    CPlayerCrushed wreck;
    wreck.Setup(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, 0), 100, 0, 0, 1, nullptr, 0, 1);
    ASSERT_EQ(wreck.m_State, OBJECT_ENDING);
    shortest = std::min(shortest, wreck.m_FadeLength);
    longest = std::max(longest, wreck.m_FadeLength);
  }
  EXPECT_GE(shortest, 50);
  EXPECT_LE(longest, 150);
  // The limits alone would also hold for a constant 100. These two checks show that the length
  // really varies, both well below and well above it.
  EXPECT_LT(shortest, 80);
  EXPECT_GT(longest, 120);
  CPlayerCrushed fixed;
  // With 0 as the last argument the length is taken as given, here 100.
  fixed.Setup(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, 0), 100, 0, 0, 1, nullptr, 0, 0);
  EXPECT_EQ(fixed.m_FadeLength, 100);
}

TEST_F(RayWorld, AWreckSinksSpinsFadesAndExplodesOnlyWhenAsked) {
  CPlayerParameterConst record;
  record.m_DyingBombDiameter = 6.0f;
  // All four combinations of bomb and fade are run, so neither switch can depend on the other.
  for (uint8_t bomb : {0, 1}) {
    for (uint8_t fade : {0, 1}) {
      CPlayerCrushed wreck;
      wreck.Setup(nullptr, Vector3(1, 5, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), 4, 1, bomb, fade, &record, 1, 0);
      EXPECT_EQ(wreck.GetParameter()->m_DyingBombDiameter, 6.0f);
      EXPECT_EQ(wreck.GetModel()->m_MotionSpeed, 0.0) << "the wreck's motion stands still";
      wreck.Update();
      wreck.Draw();
      // After one of four frames three are left: 0.5 * 3 / 4 = 0.375 when fading. Without the fade
      // the alpha stays at 0.5.
      EXPECT_FLOAT_EQ(wreck.GetModel()->m_Alpha, fade ? 0.5f * 3.0f / 4.0f : 0.5f);
      EXPECT_EQ(wreck.GetModel()->m_ShaderKind, 1);
      const Vector3 v = wreck.GetModel()->m_Velocity;
      EXPECT_FLOAT_EQ(v.x, 0.985f);
      // The fall of 0.2 is not damped in the same update; damping it by 0.985 as well would give
      // -0.197.
      EXPECT_FLOAT_EQ(v.y, -0.2f);
      Vector3 facing;
      wreck.GetModel()->GetTargetVector(facing);
      EXPECT_GT(std::fabs(facing.x), 0.0f) << "it turns about the vertical axis";
      const size_t before = bombs.GetCount();
      // With the update above these make four, the whole life. The bomb count was taken after the
      // first, so the bomb has to come within these three.
      for (int i = 0; i < 3; ++i) wreck.Update();
      EXPECT_TRUE(wreck.IsDead());
      EXPECT_EQ(bombs.GetCount(), before + bomb);
      // A dead wreck is never drawn.
      wreck.GetModel()->m_Alpha = 7.0f;
      wreck.Draw();
      EXPECT_EQ(wreck.GetModel()->m_Alpha, 7.0f);
    }
  }
}

}  // namespace
