/*
 * Exercises the script object itself: frame and phase changes, registers, loading, copying and
 * nested events. Chunks register their frame events while they load, and the reset at the end of
 * loading already fires those for frame -1, so several tests clear the recorded statements before
 * the part they check. The recorder notes script and owner with each statement, which lets the
 * tests see on whose behalf a text ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Object.h"
#include "tests/core/ScriptTestSupport.h"

namespace {

using d3dx::Vector4;
using script_test::ScriptTest;
using Lines = std::vector<std::string>;

// Frame events are registered by the chunk itself, through the command the
// scripts use, so the loading script must be the current one.
const char* kFrameScript = R"(
ExecuteKASM("this.EventDriver.Register,OnProcessFrame,-1,0")
ExecuteKASM("this.EventDriver.Register,OnProcessFrame,-1,3")
ExecuteKASM("this.EventDriver.Register,OnProcessFrame,0,3")
ExecuteKASM("this.EventDriver.Register,OnProcessFrame,5,3;this.EventDriver.Register,OnProcessFrame,5,3")
function OnProcessFrame(frame, phase)
  return "rec." .. type(frame) .. "," .. frame .. "," .. phase
end
)";

TEST_F(ScriptTest, FrameEventsFireOnResetPhaseAndFrameChanges) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "frames", ".lua", kFrameScript));
  EXPECT_TRUE(script.IsLoaded());
  // Loading resets: (-1, old phase 0), then (-1, 0).
  EXPECT_EQ(interpreter.Statements(), (Lines{"number,-1,0", "number,-1,0"}));
  interpreter.executed.clear();

  // A phase change also puts the frame back to -1 and fires that pair, giving (-1, 3) here. The
  // pair (0, 3) then has to wait for NextFrame.
  script.SetPhase(3);
  EXPECT_EQ(script.m_Frame, -1);
  script.NextFrame();  // -1 becomes 0
  EXPECT_EQ(script.m_Frame, 0);
  script.NextFrame();                  // (1, 3): nothing registered
  script.SetFrame(5);                  // registered twice, fires once
  script.SetFrame(5);                  // a second change to 5 fires again
  script.ProcessFrame(5, 4);           // another phase: nothing
  // Reset fires frame -1 under the old phase before it returns to phase 0, so a script sees the
  // end of its phase as well as the new start.
  script.Reset();                      // (-1, 3), then (-1, 0)
  EXPECT_EQ(interpreter.Statements(),
            (Lines{"number,-1,3", "number,0,3", "number,5,3", "number,5,3", "number,-1,3", "number,-1,0"}));
  EXPECT_EQ(script.m_Frame, -1);
  EXPECT_EQ(script.m_Phase, 0);
  for (const auto& e : interpreter.executed) EXPECT_EQ(e.script, &script);
}

TEST_F(ScriptTest, RegistersReadWriteNegateAndClearOnReset) {
  CScript script;
  Vector4 out(9, 9, 9, 9);
  script.SetRegister(2, 1, -2, 3, 4);
  ASSERT_TRUE(script.GetRegister(2, out, false));
  EXPECT_EQ(out, Vector4(1, -2, 3, 4));
  ASSERT_TRUE(script.GetRegister(2, out, true));
  EXPECT_EQ(out, Vector4(-1, 2, -3, -4));

  for (int bad : {-1, 8}) {
    script.SetRegister(bad, Vector4(5, 5, 5, 5));  // ignored
    // Filled again for each index, so that a refused read can be told from one that wrote zeros.
    out = Vector4(9, 9, 9, 9);
    EXPECT_FALSE(script.GetRegister(bad, out, false));
    EXPECT_EQ(out, Vector4(9, 9, 9, 9)) << bad;
  }
  script.Reset();
  script.GetRegister(2, out, false);
  EXPECT_EQ(out, Vector4(0, 0, 0, 0));
}

TEST_F(ScriptTest, StatementsReachTheRunningScriptsRegisters) {
  CScript script;
  script.SetRegister(0, 3, 0, 4, 7);
  // (3, 0, 4) has length 5, so length 10 means a factor of 2, and the minus on the target turns
  // (6, 0, 8) into (-6, 0, -8). The w of the result is 1; the source's 7 is not carried over.
  interpreter.ExecuteStatement("lib.ChangeVectorLength,r0,-r1,10", &script, nullptr);
  Vector4 out;
  script.GetRegister(1, out, false);
  EXPECT_NEAR(out.x, -6.0f, 1e-5f);
  EXPECT_NEAR(out.z, -8.0f, 1e-5f);
  EXPECT_EQ(out.w, 1.0f);
}

TEST_F(ScriptTest, ScriptsWithoutAnAssetStaySilent) {
  CScript missing;  // no file at all
  missing.SetSource(CScript::kLua, "script\\missing", folder.EnginePath("resource\\kelvo").c_str());
  EXPECT_FALSE(missing.Load());

  CScript plain;  // a file of neither kind
  EXPECT_FALSE(LoadScript(plain, "plain", ".txt", "function OnLoad() return 'rec.x' end"));
  // Frame events can be added without an asset. Reset then hits the registered pair (-1, 0), finds
  // nothing to call and stays quiet.
  plain.FrameEvents().Add(-1, 0);
  plain.CallFunction("OnLoad", nullptr, nullptr);
  plain.Reset();
  plain.SetFrame(3);
  EXPECT_TRUE(interpreter.executed.empty());
}

TEST_F(ScriptTest, UnloadKeepsStateAndReloadAddsTheFilesFrameEventsAgain) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "frames", ".lua", kFrameScript));
  script.SetPhase(3);
  script.Unload();
  EXPECT_EQ(script.GetAsset(), nullptr);
  EXPECT_EQ(script.m_Phase, 3);
  script.SetFrame(0);  // no asset: silent
  // Two statements from loading and one from SetPhase(3). The pair (0, 3) is still registered, but
  // the asset that would answer it is gone.
  EXPECT_EQ(interpreter.executed.size(), 3u);

  // Unload leaves the frame event table alone, so running the chunk again adds the same pairs a
  // second time.
  ASSERT_TRUE(script.Load());  // events registered twice now, still fire once
  interpreter.executed.clear();
  script.SetPhase(3);
  EXPECT_EQ(interpreter.Statements(), (Lines{"number,-1,3"}));
}

TEST_F(ScriptTest, CopyTakesTheSourceAndKeepsItsOwnOwnerAndFrameEvents) {
  CScript shared;
  ASSERT_TRUE(LoadScript(shared, "frames", ".lua", kFrameScript));
  CObject unit;
  CScript copy;
  // The owner must be set before the copy is made, because CopyTo loads the script and its frame
  // events run at once.
  copy.m_pOwner = &unit;
  // Removes what loading the shared script recorded, so the four statements counted below belong
  // to the copy.
  interpreter.executed.clear();
  shared.CopyTo(copy);
  EXPECT_EQ(copy.GetKind(), CScript::kLua);
  EXPECT_EQ(copy.GetPath(), shared.GetPath());
  ASSERT_TRUE(copy.IsLoaded());
  // Loaded once and reset once more: two (-1, 0) pairs, all for the unit.
  EXPECT_EQ(interpreter.executed.size(), 4u);
  for (const auto& e : interpreter.executed) {
    EXPECT_EQ(e.script, &copy);
    EXPECT_EQ(e.owner, &unit);
  }
}

// An outer event whose text raises an event of another script: the outer
// function goes on for its own script and owner, and nothing stays current.
TEST_F(ScriptTest, NestedCallsRestoreTheCurrentScriptAndOwner) {
  CObject outerOwner, innerOwner;
  CScript outer, inner;
  outer.m_pOwner = &outerOwner;
  inner.m_pOwner = &innerOwner;
  ASSERT_TRUE(LoadScript(outer, "outer", ".lua", R"(
function OnLoad()
  ExecuteKASM("rec.before;inner.Inner;rec.after")
  ExecuteKASM("rec.later")
  return "rec.result"
end)"));
  ASSERT_TRUE(LoadScript(inner, "inner", ".lua", R"(
function Inner() ExecuteKASM("rec.inside") return "rec.inner result" end)"));
  interpreter.inner = &inner;
  // Loading does not raise OnLoad by itself; otherwise "before" would be recorded twice.
  outer.CallFunction("OnLoad", nullptr, nullptr);
  // The inner event runs to its end, including the text it returns, before the outer text goes on
  // with "after". The outer function's own result comes last.
  EXPECT_EQ(interpreter.Statements(), (Lines{"before", "inside", "inner result", "after", "later", "result"}));
  for (const auto& e : interpreter.executed) {
    // The inner script produces "inside" and "inner result"; the other four statements belong to
    // the outer one.
    const bool isInner = e.statement.rfind("inner", 0) == 0 || e.statement == "inside";
    EXPECT_EQ(e.script, isInner ? &inner : &outer) << e.statement;
    EXPECT_EQ(e.owner, isInner ? &innerOwner : &outerOwner) << e.statement;
  }
  EXPECT_EQ(GetCurrentScript(), nullptr);
  EXPECT_EQ(GetCurrentOwner(), nullptr);
}

// Each Loop returns text that raises Loop again before the earlier call has finished, so the calls
// pile up until CallFunction refuses one. The refused call never enters Lua, which is why count
// ends at exactly kMaxCallDepth.
TEST_F(ScriptTest, TextThatRaisesItsOwnEventAgainStopsWithACaution) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "loop", ".lua", R"(
count = 0
function Loop() count = count + 1 return "call.Loop" end
function Count() return "rec." .. count end)"));
  script.CallFunction("Loop", nullptr, nullptr);
  EXPECT_TRUE(Logged("Caution: CScript::CallFunction - Nested Too Deep\tLoop"));
  script.CallFunction("Count", nullptr, nullptr);  // the engine goes on
  EXPECT_EQ(interpreter.Statements(), (Lines{std::to_string(CScript::kMaxCallDepth)}));
}

}  // namespace
