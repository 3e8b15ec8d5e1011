/*
 * Checks how Lua chunks are loaded and how the results of their functions become commands. The
 * script tests write a chunk to disk, raise events on it and compare the recorded statements and
 * the log, while the asset tests load text from memory and read the returned string. Text that a
 * function returns is split into statements and executed; a failed call or chunk ends in the log
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LuaAsset.h"
#include "tests/core/ScriptTestSupport.h"

namespace {

using script_test::ScriptTest;
using Lines = std::vector<std::string>;

// The raw string starts with a line break, so Args is on the second line of the chunk and Fails on
// the seventh. The error texts expected below contain that 7; a line added above Fails changes it.
const char* kEvents = R"(
function Args(a, b) return "rec." .. tostring(a) .. "," .. tostring(b) .. "," .. type(a) end
function Both() return "rec.one ; ;rec.two" end
function Three() return 3 end
function Nothing() end
function Table() return {} end
function Fails() error("broken here") end
function Kasm() ExecuteKASM("rec.a;;rec.b") ExecuteKASM(42) ExecuteKASM() ExecuteKASM({}) end
)";

TEST_F(ScriptTest, LuaEventResultsAreExecutedAsCommandText) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "events", ".lua", kEvents));
  // Null arguments arrive in Lua as nil, hence "nil,nil,nil" in the expected list.
  script.CallFunction("Args", nullptr, nullptr);
  script.CallFunction("Args", "x", nullptr);
  script.CallFunction("Args", "x", "y");
  script.CallFunction("Args", 7);  // formatted as text
  // Split at the semicolons, trimmed, and the blank piece in the middle skipped: "one" and "two"
  // remain.
  script.CallFunction("Both", nullptr, nullptr);
  script.CallFunction("Three", nullptr, nullptr);  // the statement "3"
  script.CallFunction("Nothing", nullptr, nullptr);
  script.CallFunction("Table", nullptr, nullptr);
  script.CallFunction("Kasm", nullptr, nullptr);
  EXPECT_EQ(interpreter.Statements(),
            (Lines{"nil,nil,nil", "x,nil,string", "x,y,string", "7,nil,string", "one", "two", "a", "b"}));
  // "3" and "42" lack the "rec." prefix, so they go on to the real interpreter and show up in the
  // log rather than in the list.
  EXPECT_TRUE(Logged("Invalid Command: [ 3 ]"));
  EXPECT_TRUE(Logged("Invalid Command: [ 42 ]"));
  // A table runs nothing, and says so; no result at all says nothing.
  EXPECT_TRUE(Logged("Report: CLuaAsset::Lua - Result Not a Text, Ignored\tTable in script\\events.lua returned a table"));
  EXPECT_FALSE(Logged("Nothing in script"));
}

TEST_F(ScriptTest, FailingLuaCallsAreCautionsNeverCommands) {
  CScript script;
  // The "+ 1" keeps this from being a tail call, so each level uses stack until Lua reports an
  // overflow. A plain "return Deep()" would reuse its frame and loop forever.
  ASSERT_TRUE(LoadScript(script, "events", ".lua", kEvents + std::string("function Deep() return Deep() + 1 end\n")));
  // The log grows through the whole test; remembering its length limits the checks to what the
  // calls below add.
  const size_t before = log.Text().size();
  script.CallFunction("NoSuchFunction", nullptr, nullptr);  // no handler: nothing at all
  EXPECT_EQ(log.Text().substr(before), "");
  script.CallFunction("Fails", nullptr, nullptr);
  script.CallFunction("Fails", nullptr, nullptr);
  script.CallFunction("Deep", nullptr, nullptr);
  const std::string text = log.Text().substr(before);
  EXPECT_NE(text.find("Caution: lua_pcall Failed - Runtime Error\tFails in script\\events.lua:7: broken here<br>\n"),
            std::string::npos)
      << text;
  // The same handler failing again is only logged.
  EXPECT_NE(text.find("Report: lua_pcall Failed - Runtime Error\tFails in script\\events.lua:7: broken here<br>\n"),
            std::string::npos)
      << text;
  // Deep gets a caution of its own although Fails has already had one: the step down to a report
  // is made per handler.
  EXPECT_NE(text.find("Caution: lua_pcall Failed - Runtime Error\tDeep in script\\events.lua:"), std::string::npos);
  EXPECT_NE(text.find("stack overflow"), std::string::npos);
  EXPECT_EQ(text.find("Invalid Command"), std::string::npos);
  EXPECT_TRUE(interpreter.executed.empty());
}

// LoadScript returns true in these cases because the file was found and an asset exists. IsLoaded
// is what tells that the chunk did not compile or did not run to its end.
TEST_F(ScriptTest, ChunksThatFailLeaveTheAssetUnloadedWithTheReason) {
  struct Case {
    const char* text;
    const char* caution;
  };
  // The cases cover a syntax error, an error raised after OnLoad was defined, an error with level
  // 0, which makes Lua leave out the position, and endless recursion. The third caution therefore
  // has no ":1:" after the file name.
  const Case cases[] = {
      {"function OnLoad( return 'rec.x' end",
       "Caution: lua_dobuffer Failed - Syntax Error\tscript\\bad.lua:1: "},
      {"function OnLoad() return 'rec.x' end error('x')",
       "Caution: lua_dobuffer Failed - Runtime Error\tscript\\bad.lua:1: x<br>\n"},
      {"error('no position', 0)", "Caution: lua_dobuffer Failed - Runtime Error\tscript\\bad.lua: no position<br>\n"},
      {"local function f() return f() + 1 end f()", "Caution: lua_dobuffer Failed - Runtime Error\tscript\\bad.lua:1: "},
  };
  for (const Case& c : cases) {
    CScript script;
    const size_t before = log.Text().size();
    ASSERT_TRUE(LoadScript(script, "bad", ".lua", c.text)) << c.text;
    EXPECT_FALSE(script.IsLoaded()) << c.text;
    EXPECT_NE(log.Text().substr(before).find(c.caution), std::string::npos) << c.text << "\n" << log.Text().substr(before);
    script.CallFunction("OnLoad", nullptr, nullptr);  // refused while not loaded
    EXPECT_TRUE(interpreter.executed.empty());
  }
}

TEST_F(ScriptTest, FrameEventsStillReachAScriptThatFailedToLoad) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "late", ".lua",
                         "function OnProcessFrame(f, p) return 'rec.' .. f end\nerror('after the function')"));
  ASSERT_FALSE(script.IsLoaded());
  // OnProcessFrame was defined before the chunk failed and is still in the Lua state. Frame
  // changes reach it, whereas CallFunction refuses a script that is not loaded.
  script.FrameEvents().Add(4, 0);
  script.SetFrame(4);
  EXPECT_EQ(interpreter.Statements(), (Lines{"4"}));
}

TEST(LuaAssetTest, ATrailingNulLoadsLikeTheTextWithoutIt) {
  const std::string body = "function F() return 'done' end";
  // The explicit length of 1 is needed to append the NUL; as a plain literal it would end the
  // string and add nothing. Load receives the size with the NUL counted in.
  for (const std::string& text : {body, body + std::string(1, '\0')}) {
    CLuaAsset asset;
    ASSERT_EQ(asset.Load(text.data(), text.size(), nullptr), 0);
    std::string out;
    asset.Lua(out, "F", nullptr);
    EXPECT_EQ(out, "done");
  }
  // After Close the asset refuses to load and returns 1. Lua then leaves the output string as it
  // was, which the "kept" marker shows.
  CLuaAsset closed;
  closed.Close();
  EXPECT_EQ(closed.Load(body.data(), body.size(), nullptr), 1);
  std::string out = "kept";
  closed.Lua(out, "F", nullptr);
  EXPECT_EQ(out, "kept");
}

// F joins seven type names, and the "nil" in sixth place is the os library. If one of the other
// libraries were absent, indexing it would raise an error and the output would stay empty.
TEST(LuaAssetTest, StatesOpenTheEngineLibrariesOnly) {
  CLuaAsset asset;
  const std::string text =
      "function F() return type(string.len) .. type(table.insert) .. type(math.floor) .. type(io.write) .. "
      "type(coroutine.create) .. type(os) .. type(ExecuteKASM) end";
  ASSERT_EQ(asset.Load(text.data(), text.size(), nullptr), 0);
  std::string out;
  asset.Lua(out, "F", nullptr);
  EXPECT_EQ(out, "functionfunctionfunctionfunctionfunctionnilfunction");
}

}  // namespace
