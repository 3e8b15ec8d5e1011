#include <gtest/gtest.h>

#include <string>

#include "core/Object.h"
#include "core/Script.h"
#include "tests/core/AssemblerorTestSupport.h"

namespace {

using assembleror_test::InterpreterTest;
using d3dx::Vector3;

// An owner that aims at a plain object.
struct AimingObject : CObject {
  CObject* target = nullptr;
  CObject* GetTargetObject() const override { return target; }
};

class ScriptCommandsTest : public InterpreterTest {
 protected:
  AimingObject owner;
  void RunOwned(const std::string& statement) { interpreter.ExecuteStatement(statement.c_str(), nullptr, &owner); }
};

TEST_F(ScriptCommandsTest, OwnerCommandsMoveBrakeAndEndTheOwner) {
  RunOwned("owner.SetBrake,0.9,0.5");
  EXPECT_TRUE(owner.m_Brake.IsBraking());
  EXPECT_FLOAT_EQ(owner.m_Brake.m_Factor, 0.9f);
  EXPECT_FLOAT_EQ(owner.m_Brake.m_TargetSpeed, 0.5f);

  RunOwned("owner.SetPosition,1,2,3");  // no frame count: at once
  EXPECT_EQ(owner.m_Position, Vector3(1, 2, 3));
  EXPECT_FALSE(owner.IsMoving());
  RunOwned("Owner.SetPosition,4,5,6,10");  // the other spelling; a tween
  EXPECT_TRUE(owner.IsMoving());
  EXPECT_EQ(owner.m_Position, Vector3(1, 2, 3));

  // Number form: (3, 0, 4) scaled to length 10.
  RunOwned("owner.SetPositionVector,3,0,4,10,0");
  EXPECT_NEAR(owner.m_Velocity.x, 6.0f, 1e-5f);
  EXPECT_NEAR(owner.m_Velocity.y, 0.0f, 1e-5f);
  EXPECT_NEAR(owner.m_Velocity.z, 8.0f, 1e-5f);
  // A zero vector stays zero whatever the length.
  RunOwned("owner.SetPositionVector,0,0,0,10");
  EXPECT_EQ(owner.m_Velocity, Vector3(0, 0, 0));
  // Register form without a script to read from: the velocity stays.
  owner.SetVelocity(Vector3(1, 1, 1), 0);
  RunOwned("owner.SetPositionVector,r1,0");
  EXPECT_EQ(owner.m_Velocity, Vector3(1, 1, 1));

  EXPECT_FALSE(owner.IsDead());
  RunOwned("owner.Die");
  EXPECT_TRUE(owner.IsDead());
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(ScriptCommandsTest, WithoutOwnerOrScriptNothingHappens) {
  const char* statements[] = {"owner.SetBrake,0.9,0.5",       "owner.SetPosition,1,2,3",
                              "owner.SetPositionVector,1,0,0,1", "owner.Die",
                              "owner.Unknown",                 "this.GetVectorOwnerToTarget,r0",
                              "this.EventDriver.Register,OnProcessFrame,1,2",
                              "lib.ChangeVectorLength,r0,-r1,2", "lib.Other,r0,r1"};
  for (const char* s : statements) Run(s);
  EXPECT_FALSE(Logged("Invalid Command"));
  // The same with an owner but without a script: the owner is untouched by
  // the "this" and "lib" rows.
  owner.m_Position = Vector3(1, 1, 1);
  CObject target;
  owner.target = &target;
  RunOwned("this.GetVectorOwnerToTarget,r0");
  RunOwned("lib.ChangeVectorLength,r0,r0,2");
  EXPECT_EQ(owner.m_Position, Vector3(1, 1, 1));
  EXPECT_FALSE(owner.IsDead());
}

// The register rows on the calling script's registers: each case starts
// from r1 = (3, 0, 4, 9), r2 = (0, 0, 0, 0), the owner at (1, 1, 1) and its
// target at (4, 5, 6); the register is read back after the statement.
TEST_F(ScriptCommandsTest, RegisterRowsReadAndWriteTheCallingScriptsRegisters) {
  CScript script;
  CObject target;
  target.m_Position = Vector3(4, 5, 6);
  const struct {
    const char* statement;
    int32_t reg;
    d3dx::Vector4 expected;
  } cases[] = {
      {"lib.ChangeVectorLength,r1,r2,10", 2, {6, 0, 8, 1}},
      {"lib.ChangeVectorLength,r1,-r2,10", 2, {-6, 0, -8, 1}},  // the minus of the target negates
      {"lib.ChangeVectorLength,-r1,r2,10", 2, {6, 0, 8, 1}},    // the source's has no effect
      {"lib.ChangeVectorLength,r1,r1,5", 1, {3, 0, 4, 1}},      // in place
      {"lib.ChangeVectorLength,r1,r9,5", 1, {3, 0, 4, 9}},      // no register 9: nothing changes
      {"lib.ChangeVectorLength,r9,r2,5", 2, {0, 0, 0, 1}},      // no source: a zero vector
      {"lib.Other,r1,r2", 2, {0, 0, 0, 0}},
      {"this.GetVectorOwnerToTarget,r2", 2, {3, 4, 5, 1}},
      {"this.GetVectorOwnerToTarget,-r2", 2, {3, 4, 5, 1}},
      {"this.GetVectorOwnerToTarget,x", 2, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    script.SetRegister(1, 3, 0, 4, 9);
    script.SetRegister(2, 0, 0, 0, 0);
    owner.m_Position = Vector3(1, 1, 1);
    owner.target = &target;
    interpreter.ExecuteStatement(c.statement, &script, &owner);
    d3dx::Vector4 v;
    ASSERT_TRUE(script.GetRegister(c.reg, v, false));
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.statement;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.statement;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.statement;
    EXPECT_NEAR(v.w, c.expected.w, 1e-5f) << c.statement;
  }
  // Without a target object the register stays.
  owner.target = nullptr;
  script.SetRegister(2, 7, 7, 7, 7);
  interpreter.ExecuteStatement("this.GetVectorOwnerToTarget,r2", &script, &owner);
  d3dx::Vector4 v;
  script.GetRegister(2, v, false);
  EXPECT_EQ(v.x, 7.0f);

  // The register form of the owner's velocity: the register's x, y, z.
  script.SetRegister(3, 1, 2, 3, 4);
  interpreter.ExecuteStatement("owner.SetPositionVector,-r3,0", &script, &owner);
  EXPECT_EQ(owner.m_Velocity, Vector3(1, 2, 3));
  EXPECT_FALSE(Logged("Invalid Command"));
}

}  // namespace
