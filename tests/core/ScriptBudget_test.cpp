// Scripts that never return, that eat memory, or that raise each other's
// events without end: each call is ended within its limits, says so, and
// the engine goes on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/LuaAsset.h"
#include "core/ScriptBudget.h"
#include "platform/window/Window.h"
#include "tests/core/ScriptTestSupport.h"
#include "tests/support/WindowEvents.h"

namespace {

using script_test::RecordingInterpreter;
using script_test::ScriptTest;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// Short limits, put back after each test.
class ScriptBudgetTest : public ScriptTest {
 protected:
  ScriptBudgetTest() : saved_(GetScriptLimits()) {
    GetScriptLimits().seconds = 0.3;
    GetScriptLimits().stateBytes = size_t{8} << 20;
  }
  ~ScriptBudgetTest() override { GetScriptLimits() = saved_; }

  double SecondsSince(Clock::time_point start) const {
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

 private:
  ScriptLimits saved_;
};

const char* kStill = "function Still() return 'rec.still' end\n";

// A loop in the chunk, in an event, in a frame event, and loops that catch
// the error that ends them: each is ended once its time is up, named in
// the Caution; the event is not run again, the script's other events are.
TEST_F(ScriptBudgetTest, RunawayCallsEndWithACautionNamingTheScriptAndEvent) {
  struct Case {
    const char* name;
    const char* text;
    const char* event;  // null: the chunk itself loops
    const char* named;
  };
  const Case cases[] = {
      {"chunk", "while true do end\n", nullptr, "chunk in script\\runaway.lua"},
      {"event", "function OnLoad() while true do end end\n", "OnLoad", "OnLoad in script\\runaway.lua"},
      {"frame event", "function OnProcessFrame(f, p) while true do end end\n", "", "OnProcessFrame in script\\runaway.lua"},
      {"caught by pcall", "function OnLoad() while true do pcall(function() while true do end end) end end\n", "OnLoad",
       "OnLoad in script\\runaway.lua"},
      {"in a coroutine",
       "function OnLoad()\n"
       "  local co = coroutine.create(function() while true do end end)\n"
       "  while true do coroutine.resume(co) end\n"
       "end\n",
       "OnLoad", "OnLoad in script\\runaway.lua"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    interpreter.executed.clear();
    const size_t before = log.Text().size();
    CScript script;
    const auto start = Clock::now();
    ASSERT_TRUE(LoadScript(script, "runaway", ".lua", std::string(kStill) + c.text));
    if (c.event && *c.event) {
      script.CallFunction(c.event, nullptr, nullptr);
    } else if (c.event) {
      script.FrameEvents().Add(3, 0);
      script.SetFrame(3);
    }
    EXPECT_LT(SecondsSince(start), 0.3 + 10.0);  // ended, loaded machine or not
    const std::string text = log.Text().substr(before);
    EXPECT_NE(text.find(std::string("Caution: CLuaAsset::Lua - Script Ran Too Long, Ended\t") + c.named +
                        ", over 0.3 s; not run again<br>\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("lua_pcall Failed"), std::string::npos) << text;
    EXPECT_EQ(script.IsLoaded(), c.event != nullptr);

    // Not run again: the second call returns at once and logs nothing. Its
    // time is two minutes now, so a loop run again would show however
    // slow the machine.
    GetScriptLimits().seconds = 120;
    const size_t after = log.Text().size();
    const auto again = Clock::now();
    if (c.event && *c.event) script.CallFunction(c.event, nullptr, nullptr);
    if (c.event && !*c.event) script.SetFrame(3);
    EXPECT_LT(SecondsSince(again), 10.0);
    GetScriptLimits().seconds = 0.3;
    EXPECT_EQ(log.Text().substr(after), "");
    script.CallFunction("Still", nullptr, nullptr);
    EXPECT_EQ(interpreter.Statements(), c.event ? Lines{"still"} : Lines{});
  }
}

// What the engine does for a script (the commands it runs through
// ExecuteKASM) is not the script's time.
class SlowInterpreter : public RecordingInterpreter {
 public:
  void ExecuteStatement(const char* statement, CScript* script, CObject* owner) override {
    if (std::string(statement) == "slow") {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return;
    }
    RecordingInterpreter::ExecuteStatement(statement, script, owner);
  }
};

TEST_F(ScriptBudgetTest, TimeInTheEnginesCommandsDoesNotCount) {
  // The commands take 1.2 s in all; the script's own time, a loaded
  // machine's delays included, stays well within the second.
  GetScriptLimits().seconds = 1.0;
  SlowInterpreter slow;
  CScript script;
  ASSERT_TRUE(LoadScript(script, "patient", ".lua",
                         "function OnLoad()\n"
                         "  for i = 1, 4 do ExecuteKASM('slow') end\n"
                         "  return 'rec.done'\n"
                         "end\n"));
  script.CallFunction("OnLoad", nullptr, nullptr);
  EXPECT_EQ(slow.Statements(), (Lines{"done"}));
  EXPECT_FALSE(Logged("Ran Too Long"));
}

// Strings doubled, a table of strings, one huge string, all kept in
// locals: each stops at the cap with a Caution, the state gives the memory
// back, and the script's other events still run.
TEST_F(ScriptBudgetTest, ScriptsThatGrowPastTheirMemoryCapAreEnded) {
  GetScriptLimits().seconds = 120;  // the cap ends them, however slow the machine
  const char* bodies[] = {
      "local s = 'x' while true do s = s .. s end",
      "local t = {} while true do t[#t + 1] = string.rep('x', 1000) .. #t end",
      "return string.rep('x', 1000000000)",
      "local t = {} while true do pcall(function() t[#t + 1] = string.rep('y', 4096) .. #t end) end",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    interpreter.executed.clear();
    const size_t before = log.Text().size();
    CScript script;
    ASSERT_TRUE(LoadScript(script, "greedy", ".lua", std::string(kStill) + "function OnLoad() " + body + " end\n"));
    script.CallFunction("OnLoad", nullptr, nullptr);
    const std::string text = log.Text().substr(before);
    EXPECT_NE(text.find("Caution: CLuaAsset::Lua - Script Memory Limit Reached, Ended\tOnLoad in script\\greedy.lua, "
                        "over 8192 KiB; not run again<br>\n"),
              std::string::npos)
        << text;
    const auto* asset = static_cast<const CLuaAsset*>(script.GetAsset());
    EXPECT_LT(asset->Budget().Used(), GetScriptLimits().stateBytes / 4);
    script.CallFunction("Still", nullptr, nullptr);
    EXPECT_EQ(interpreter.Statements(), (Lines{"still"}));
  }
}

// A close request of the main window or a quit request, arriving while a
// script loops, ends it at once, long before its time is up, with a Report
// (the event may run again: the program is closing, the script did no
// wrong). Another window's close (the console's hides it) does not end it.
// The request is left for the loop; once the loop has taken it, scripts
// run as before.
TEST_F(ScriptBudgetTest, ACloseRequestEndsARunningScriptAtOnce) {
  namespace pw = platform::window;
  ASSERT_TRUE(pw::InitVideo());
  pw::Window main, console;
  ASSERT_TRUE(main.Create("", 0, 0, 64, 48, true, false));
  ASSERT_TRUE(console.Create("", 0, 0, 64, 48, false, false));
  pw::WatchCloseOf(main);
  // As the loop does (a poll may come back empty while events wait).
  auto takeAll = [] {
    pw::Event e;
    for (int i = 0; i < 1000 && pw::HasPendingEvent(); ++i) pw::PollEvent(e);
  };
  takeAll();
  struct Started : RecordingInterpreter {
    void ExecuteStatement(const char* statement, CScript* script, CObject* owner) override {
      if (std::string(statement) == "started") {
        started = true;
        return;
      }
      RecordingInterpreter::ExecuteStatement(statement, script, owner);
    }
    std::atomic<bool> started{false};
  };
  const uint32_t mainId = main.Id(), consoleId = console.Id();
  struct Case {
    const char* name;
    std::function<void()> request;
    bool ends;
  };
  const Case cases[] = {
      {"main window closed", [&] { kelvo_test::PushWindowClose(mainId); }, true},
      {"quit", [] { pw::PostQuit(); }, true},
      {"console closed", [&] { kelvo_test::PushWindowClose(consoleId); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A request ends the script within seconds; its time would take two
    // minutes, or three seconds when the request must not end it.
    GetScriptLimits().seconds = c.ends ? 120 : 3;
    Started recorder;
    const size_t before = log.Text().size();
    CScript script;
    ASSERT_TRUE(LoadScript(script, "spin", ".lua",
                           std::string(kStill) + "function OnLoad() ExecuteKASM('started') while true do end end\n"));
    std::thread requester([&] {
      while (!recorder.started) std::this_thread::yield();
      c.request();
    });
    const auto start = Clock::now();
    script.CallFunction("OnLoad", nullptr, nullptr);
    requester.join();
    const std::string text = log.Text().substr(before);
    if (c.ends) {
      EXPECT_LT(SecondsSince(start), 10.0);
      EXPECT_NE(text.find("Report: CLuaAsset::Lua - Script Ended, Program Closing\tOnLoad in script\\spin.lua<br>\n"),
                std::string::npos)
          << text;
      EXPECT_EQ(text.find("Ran Too Long"), std::string::npos);
    } else {
      EXPECT_NE(text.find("Script Ran Too Long, Ended\tOnLoad in script\\spin.lua"), std::string::npos) << text;
    }
    // The loop takes the request; scripts run again.
    takeAll();
    EXPECT_FALSE(IsScriptStopRequested());
    script.CallFunction("Still", nullptr, nullptr);
    EXPECT_EQ(recorder.Statements(), (Lines{"still"}));
  }
}

// A KSM section whose text raises its own event twice would run 2^32
// events within the depth limit: the rest are refused once the call has
// raised its share, and the next call starts afresh.
TEST_F(ScriptBudgetTest, ScriptsRaisingEachOtherWithoutEndAreRefused) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "echo", ".ksm",
                         "<KelvoScript><Value>"
                         "<Twice>rec.twice;call.Twice;call.Twice</Twice>"
                         "<Once>rec.once</Once>"
                         "</Value></KelvoScript>"));
  script.CallFunction("Twice", nullptr, nullptr);
  EXPECT_TRUE(Logged("Caution: CScript::CallFunction - Too Many Events in One Call\tTwice in script\\echo, over 10000 "
                     "events; the rest refused<br>\n"))
      << log.Text();
  EXPECT_EQ(interpreter.executed.size(), static_cast<size_t>(GetScriptLimits().eventsPerCall));
  interpreter.executed.clear();
  script.CallFunction("Once", nullptr, nullptr);
  EXPECT_EQ(interpreter.Statements(), (Lines{"once"}));
}

}  // namespace
