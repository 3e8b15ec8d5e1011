// A unit's own copy of a script: its owner is the unit, "OnKnockBack" on a
// push past the barrier and "OnStop" once its brake has run out.
#include <gtest/gtest.h>

#include "core/Script.h"
#include "games/Player.h"
#include "resources/PlayerParameterConst.h"
#include "tests/core/ScriptTestSupport.h"

namespace {

using script_test::ScriptTest;

class UnitScriptTest : public ScriptTest {};

TEST_F(UnitScriptTest, KnockBackAndComingToRestRaiseTheUnitsOwnEvents) {
  CScript resource;
  ASSERT_TRUE(LoadScript(resource, "unit", ".lua", R"(
function OnKnockBack() return "rec.knocked" end
function OnStop(value) return "rec.stopped" end)"));
  CPlayer unit;
  unit.SetScript(&resource);
  ASSERT_NE(unit.GetScript(), nullptr);
  EXPECT_NE(unit.GetScript(), &resource) << "the unit runs its own copy";
  EXPECT_EQ(unit.GetScript()->m_pOwner, &unit);
  unit.GetParameter()->m_HP.SetMax(100);
  unit.GetParameter()->m_KnockBackBarrierFactor = 1.0f;

  unit.ReceiveAttack(1, 0, d3dx::Vector3(0, 0, 0.5f), nullptr);
  EXPECT_TRUE(interpreter.Statements().empty()) << "a knock below the barrier raises nothing";
  unit.ReceiveAttack(1, 0, d3dx::Vector3(0, 0, 2.0f), nullptr);
  ASSERT_EQ(interpreter.Statements(), (std::vector<std::string>{"knocked"}));
  EXPECT_EQ(interpreter.executed[0].owner, &unit);

  // Braking to rest: "OnStop" once, on the frame the brake ends.
  unit.SetVelocity(d3dx::Vector3(0, 0, 1), 0);
  unit.m_Brake.Start(0.5f, 0.0f);
  for (int i = 0; i < 40; ++i) unit.Update();
  EXPECT_TRUE(unit.m_Brake.IsDead());
  EXPECT_EQ(interpreter.Statements(), (std::vector<std::string>{"knocked", "stopped"}));

  unit.SetScript(nullptr);
  EXPECT_EQ(unit.GetScript(), nullptr);
}

}  // namespace
