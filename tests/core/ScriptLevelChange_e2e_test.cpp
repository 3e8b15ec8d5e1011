// Level changes started by the running level script itself: the change
// unloads that script while its event is still on the stack, and the
// statements after "ChangeLevel" still run for it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;

// Four levels in a chain, each changing to the next from inside a frame
// event: "a" through ExecuteKASM in the middle of a Lua function, "b" by the
// text its Lua frame event returns, "c" by a KSM frame section; "d" ends the
// program. Every form goes on with statements for the unloaded script.
void WriteChain(const TempFolder& game) {
  game.Write("autoexec.txt", "System.SetSceneDirectory,scene\nChangeLevel,a\n");
  game.Write("resource/scene/a/script/autoexec.lua",
             "function OnLoad()\n"
             "  return \"this.EventDriver.Register,OnProcessFrame,2,0\"\n"
             "end\n"
             "function OnProcessFrame(frame, phase)\n"
             "  ExecuteKASM(\"ChangeLevel,b\")\n"
             "  ExecuteKASM(\"this.EventDriver.Register,OnProcessFrame,7,0\")\n"
             "  local t = {}\n"
             "  for i = 1, 200 do t[i] = string.rep(\"x\", i) end\n"
             "  return \"System.SetWindowText,\" .. table.getn(t)\n"
             "end\n");
  game.Write("resource/scene/b/script/autoexec.lua",
             "function OnLoad()\n"
             "  return \"this.EventDriver.Register,OnProcessFrame,2,0\"\n"
             "end\n"
             "function OnProcessFrame(frame, phase)\n"
             "  return \"ChangeLevel,c;this.EventDriver.Register,OnProcessFrame,9,0;owner.Die\"\n"
             "end\n");
  game.Write("resource/scene/c/script/autoexec.ksm",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<KelvoScript><Value>\n"
             "<Frame3>ChangeLevel,d;this.EventDriver.Register,OnProcessFrame,5,0</Frame3>\n"
             "</Value></KelvoScript>\n");
  game.Write("resource/scene/d/script/autoexec.lua",
             "function OnLoad()\n"
             "  return \"this.EventDriver.Register,OnProcessFrame,2,0\"\n"
             "end\n"
             "function OnProcessFrame(frame, phase)\n"
             "  return \"exit\"\n"
             "end\n");
}

TEST(ScriptLevelChangeE2E, EveryFormOfAChangeFromTheRunningScriptChangesCleanly) {
  TempFolder game;
  WriteChain(game);
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const int code = engine.Wait(60000);
  const std::string out = game.Read("stdout.txt");
  EXPECT_EQ(code, 0) << out << game.Read("stderr.txt");
  size_t at = 0;
  for (const char* level : {"a", "b", "c", "d"}) {
    SCOPED_TRACE(level);
    at = out.find(std::string("::ChangeLevel(") + level + ")", at);
    EXPECT_NE(at, std::string::npos) << out;
  }
  // The rest of the old Lua function ran after its level had gone.
  const std::string log = game.Read("kelvolog.html");
  EXPECT_NE(log.find("[ System.SetWindowText,200 ]"), std::string::npos);
  EXPECT_NE(log.find("BeginPeriod: [ System.Exit ]"), std::string::npos);
}

}  // namespace
