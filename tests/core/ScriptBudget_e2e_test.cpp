// Scripts that never return, in the running engine: each is ended with a
// Caution and the engine goes on answering commands; SIGTERM ends a running
// script at once, and a long message on the command socket does not hold
// SIGTERM back.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;

constexpr int kWaitMs = 120000;

void WriteLevel(const TempFolder& game, const std::string& level, const std::string& script) {
  game.Write("resource/scene/" + level + "/script/autoexec.lua", script);
}

// Level "chunk" loops in its chunk, "onload" in its OnLoad event, "frame" in
// a registered frame event; "idle" and each "after_<level>" only say that
// they have loaded.
void WriteRunaways(const TempFolder& game) {
  game.Write("autoexec.txt", "System.SetSceneDirectory,scene\nChangeLevel,idle\n");
  for (const char* level : {"idle", "after_chunk", "after_onload", "after_frame"}) {
    WriteLevel(game, level, std::string("function OnLoad() return 'System.SetWindowText,") + level + "' end\n");
  }
  WriteLevel(game, "chunk", "while true do end\n");
  WriteLevel(game, "onload", "function OnLoad() while true do end end\n");
  WriteLevel(game, "frame",
             "function OnLoad() return 'this.EventDriver.Register,OnProcessFrame,2,0' end\n"
             "function OnProcessFrame(frame, phase)\n"
             "  ExecuteKASM('System.SetWindowText,spinning')\n"
             "  while true do end\n"
             "end\n");
}

std::string SocketPath(const TempFolder& game) { return game.Path() + "temp/kelvo.sock"; }

TEST(ScriptBudgetE2E, RunawayScriptsAreEndedAndTheEngineGoesOn) {
  TempFolder game;
  WriteRunaways(game);
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "System.SetWindowText,idle", kWaitMs)) << game.Read("stdout.txt");
  struct Case {
    const char* level;
    const char* caution;
  };
  const Case cases[] = {
      {"chunk", "Script Ran Too Long, Ended\tchunk in chunk\\script\\autoexec.lua"},
      {"onload", "Script Ran Too Long, Ended\tOnLoad in onload\\script\\autoexec.lua"},
      {"frame", "Script Ran Too Long, Ended\tOnProcessFrame in frame\\script\\autoexec.lua"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(kelvo_test::SendCommandLine(SocketPath(game), std::string("ChangeLevel,") + c.level));
    EXPECT_TRUE(engine.WaitForText("kelvolog.html", c.caution, kWaitMs)) << game.Read("kelvolog.html");
    // Frames and commands go on: the next level change is answered.
    const std::string after = std::string("after_") + c.level;
    ASSERT_TRUE(kelvo_test::SendCommandLine(SocketPath(game), "ChangeLevel," + after));
    EXPECT_TRUE(engine.WaitForText("kelvolog.html", "System.SetWindowText," + after, kWaitMs));
  }
  ASSERT_TRUE(kelvo_test::SendCommandLine(SocketPath(game), "exit"));
  EXPECT_EQ(engine.Wait(kWaitMs), 0) << game.Read("stderr.txt");
}

TEST(ScriptBudgetE2E, SigtermEndsARunningScriptAtOnce) {
  TempFolder game;
  WriteRunaways(game);
  game.Write("autoexec.txt", "System.SetSceneDirectory,scene\nChangeLevel,frame\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "System.SetWindowText,spinning", kWaitMs))
      << game.Read("stdout.txt");
  EXPECT_EQ(engine.StopWith(SIGTERM, kWaitMs), 0);
  const std::string log = game.Read("kelvolog.html");
  EXPECT_NE(log.find("Script Ended, Program Closing\tOnProcessFrame in frame\\script\\autoexec.lua"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("Script Ran Too Long"), std::string::npos) << "ended by the signal, not by its time";
}

// One line of 400 level changes, each a fifth of a second or more: the
// engine runs them over many frames, and SIGTERM sent after the first ends
// it long before the line would have ended.
TEST(CommandSocketE2E, SigtermIsNotHeldBackByALongMessage) {
  TempFolder game;
  game.Write("autoexec.txt", "System.SetSceneDirectory,scene\nChangeLevel,idle\n");
  WriteLevel(game, "idle", "function OnLoad() return 'System.SetWindowText,idle' end\n");
  for (const char* level : {"slow1", "slow2"}) {
    WriteLevel(game, level, "function OnLoad() for i = 1, 20000000 do end return 'System.SetWindowText,loaded' end\n");
  }
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "System.SetWindowText,idle", kWaitMs)) << game.Read("stdout.txt");
  std::string line;
  for (int i = 0; i < 200; ++i) line += "ChangeLevel,slow1;ChangeLevel,slow2;";
  ASSERT_TRUE(kelvo_test::SendCommandLine(SocketPath(game), line));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "System.SetWindowText,loaded", kWaitMs));
  // The levels loaded, counted in the log (written line by line).
  auto loads = [&game] {
    size_t changes = 0;
    const std::string log = game.Read("kelvolog.html");
    const std::string loaded = "BeginPeriod: [ System.SetWindowText,loaded ]";
    for (size_t at = log.find(loaded); at != std::string::npos; at = log.find(loaded, at + 1)) ++changes;
    return changes;
  };
  const size_t before = loads();
  EXPECT_EQ(engine.StopWith(SIGTERM, kWaitMs), 0);
  // The change under way when the signal came may still finish, and one
  // begun as the log was read; no other change of the line runs after it.
  const size_t changes = loads();
  EXPECT_LE(changes, before + 2) << "SIGTERM waited for the line";
  EXPECT_LT(changes, 400u);
}

}  // namespace
