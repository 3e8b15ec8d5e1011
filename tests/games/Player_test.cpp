/*
 * Checks the player unit through small scenes built on plain units, without a running level. One
 * group follows references between units: they have to read null once the unit is deleted, whether
 * read directly, copied, or reached from a script statement. The other group covers the unit's
 * parameter record, which is a copy of a registered template and then feeds the hit test and the
 * knock-back point. Units stand at the origin until moved, so most expected numbers are plain
 * coordinate differences.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Script.h"
#include "games/Player.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

TEST(UnitRef, ADeletedUnitReadsNullNotAStalePointer) {
  auto* target = new CPlayer();
  CPlayer holder;
  // A unit parked on a target, as a waiting skill holds its target.
  holder.m_AttachedUnit = target;
  // Copied before the deletion, so the test shows that each reference notices it, not just the one
  // the unit holds.
  CUnitRef copy = holder.m_AttachedUnit;
  EXPECT_EQ(holder.m_AttachedUnit.Get(), target);
  EXPECT_NE(holder.m_UnitID, target->m_UnitID);
  delete target;  // its list deleted it
  EXPECT_EQ(holder.m_AttachedUnit.Get(), nullptr);
  EXPECT_EQ(copy.Get(), nullptr);
  // Passing the target points on reaches no deleted unit.
  holder.SetTargetPoints({1, 2, 3}, {0, 0, 1});
  EXPECT_EQ(holder.m_TargetPointsSet, 1);
  // A new unit never takes the old one's handle.
  CPlayer fresh;
  EXPECT_EQ(copy.Get(), nullptr);
}

// A unit's script reads the unit's target unit by
// "this.GetVectorOwnerToTarget"; once that unit is deleted (it died, its
// level ended) the unit aims at nothing and the register stays.
class UnitTargetTest : public assembleror_test::InterpreterTest {};

TEST_F(UnitTargetTest, TheScriptReadsTheTargetUnitAndNothingOnceItIsDeleted) {
  CScript script;
  CPlayer unit;
  unit.m_Position = d3dx::Vector3(1, 1, 1);
  auto* target = new CPlayer();
  target->m_Position = d3dx::Vector3(4, 5, 6);
  unit.SetTargetUnit(target);
  EXPECT_EQ(unit.GetTargetObject(), target);
  interpreter.ExecuteStatement("this.GetVectorOwnerToTarget,r2", &script, &unit);
  d3dx::Vector4 v;
  ASSERT_TRUE(script.GetRegister(2, v, false));
  // Target minus owner: (4, 5, 6) - (1, 1, 1) = (3, 4, 5), with 1 as the fourth component.
  EXPECT_EQ(v, d3dx::Vector4(3, 4, 5, 1));

  delete target;
  EXPECT_EQ(unit.GetTargetObject(), nullptr);
  // Sevens tell an untouched register from one that was overwritten with zeros.
  script.SetRegister(2, 7, 7, 7, 7);
  interpreter.ExecuteStatement("this.GetVectorOwnerToTarget,r2", &script, &unit);
  ASSERT_TRUE(script.GetRegister(2, v, false));
  EXPECT_EQ(v, d3dx::Vector4(7, 7, 7, 7));
  EXPECT_FALSE(Logged("Invalid Command"));
}

// With a pointing at b and b back at a, passing the points on has to stop by itself. A count of 1
// on b means it was reached exactly once.
TEST(UnitRef, TargetPointsPassAlongARingOfAttachedUnitsAndResetClears) {
  CPlayer a, b;
  a.m_AttachedUnit = &b;
  b.m_AttachedUnit = &a;
  a.SetTargetPoints({4, 5, 6}, {1, 0, 0});
  EXPECT_EQ(b.m_TargetPointsSet, 1);
  EXPECT_EQ(b.m_FirstTarget.x, 4.0f);
  EXPECT_EQ(b.m_SecondTarget.x, 1.0f);
  a.Reset();
  EXPECT_EQ(a.m_TargetPointsSet, 0);
  EXPECT_EQ(a.m_AttachedUnit.Get(), nullptr);
}

TEST(Player, LoadParameterCopiesTheTemplateIntoTheUnitsOwnRecord) {
  kelvo_test::ResourceGameFolder folder;
  folder.Write("resource/kelvo/readme.txt", "x\n");
  auto controller = std::make_unique<CResourceController>();
  auto* record = new CPlayerParameterConst();
  record->m_HP.SetMax(70);
  record->m_SphereCollisionDiameter = 4.0f;
  controller->AddResource(RESOURCE_PARAMETER, RESOURCE_LEVEL, "unit", record);

  CPlayer unit;
  EXPECT_FALSE(unit.LoadParameter("absent"));
  EXPECT_FALSE(unit.LoadParameter(nullptr));
  // Both failed loads leave the unit's own record as it was.
  EXPECT_EQ(unit.GetParameter()->m_HP.m_Max, 0.0f);
  EXPECT_TRUE(unit.LoadParameter("unit"));
  EXPECT_EQ(unit.GetParameter()->m_HP.m_Max, 70.0f);
  // The radius is derived on loading, in the copy only: 4 / 2 = 2, while the template's radius
  // stays 0.
  EXPECT_EQ(unit.GetParameter()->m_CollisionRadius, 2.0f);
  EXPECT_EQ(record->m_CollisionRadius, 0.0f);
  unit.GetParameter()->m_HP.Consume(10);
  EXPECT_EQ(record->m_HP.m_Value, 70.0f) << "the unit changes only its copy";
  controller->UnloadLevelResources();
}

}  // namespace

namespace {

TEST(Player, SphereHitTestUsesTheLargerRadiusAlone) {
  struct Case {
    float diameterA, diameterB;
    float distance;
    bool hit;
  };
  // A distance equal to the larger radius still hits. The rows with a zero diameter put both units
  // on one spot, so only the diameter can refuse them.
  const Case cases[] = {
      {2, 6, 3.0f, true},    // the larger radius, 3, reaches
      {2, 6, 3.5f, false},   // the sum of the radii (4) would
      {6, 2, 3.0f, true},    // either way round
      {0, 6, 0.0f, false},   // a diameter of 0 never hits
      {4, 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    CPlayer a, b;
    a.GetParameter()->m_SphereCollisionDiameter = c.diameterA;
    b.GetParameter()->m_SphereCollisionDiameter = c.diameterB;
    b.MoveTo(c.distance, 0, 0, 0);
    EXPECT_EQ(a.HitTestSphere(&b, 0, 0, 0), c.hit) << c.diameterA << " " << c.diameterB << " " << c.distance;
  }
  CPlayer a, b;
  a.GetParameter()->m_SphereCollisionDiameter = 2;
  b.GetParameter()->m_SphereCollisionDiameter = 2;
  b.MoveTo(5, 0, 0, 0);
  EXPECT_FALSE(a.HitTest(&b));
  // The offset puts a's centre at 4.5, which is 0.5 from b at 5 and within the radius of 1.
  EXPECT_TRUE(a.HitTestSphere(&b, 4.5f, 0, 0)) << "the offset moves this unit's centre";
  b.MoveTo(0.5f, 0, 0, 0);
  EXPECT_TRUE(a.HitTest(&b));
  // Killed where it was just hit, so only its death can change the answer.
  b.Kill();
  EXPECT_FALSE(a.HitTest(&b)) << "a dead unit is never hit";
  EXPECT_FALSE(a.HitTest(nullptr));
}

TEST(Player, KnockBackTargetFacesTheAttack) {
  CPlayer unit;
  unit.GetParameter()->m_CollisionRadius = 2.0f;
  unit.MoveTo(10, 0, 0, 0);
  const d3dx::Vector3& p = unit.GetKnockBackTarget({5, 0, 0});
  // The result refers to the unit's own field, so it must not be kept longer than the unit.
  EXPECT_EQ(&p, &unit.m_KnockBackTarget);
  // One collision radius from the unit's centre towards the attack: 10 - 2 = 8.
  EXPECT_EQ(p, d3dx::Vector3(8, 0, 0));
}

}  // namespace
