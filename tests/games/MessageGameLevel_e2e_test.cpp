// The sample's message game level in the running engine: its script selects
// the game and loads the scenario, and the message window's rows run cleanly
// beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

// Drives the engine only from outside: rows go in through the socket, answers are read from the
// log, and the verdict is formed after the engine has ended.
TEST(MessageGameLevelE2E, TheLevelPlaysItsScenarioAndTheWindowRowsRun) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,eroge\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - message game ]", kelvo_test::kLevelWaitMs));
  // The doubled backslash keeps \n as two characters inside the row's argument; the real newline
  // added in the loop is what ends each command.
  for (const char* line : {"EroGC.Load,eroge_sample", "Static.Eroge.Show", "Static.Eroge.SetType,1",
                           "Static.Eroge.Set,one\\ntwo", "Static.Eroge.CR", "Static.Eroge.SetPosition,-1",
                           "Static.Eroge.LoadAssembler,x"})
    ASSERT_TRUE(SendCommandLine(socket, std::string(line) + "\n"));
  // The last row sent is the marker: its echo must be in the log before the engine is stopped.
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ Static.Eroge.LoadAssembler,x ]", kelvo_test::kLevelWaitMs))
      << game.Read("kelvolog.html");
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,eroge ]");
  ASSERT_NE(change, std::string::npos);
  // Whatever was logged before the level change is cut off, so a caution from the engine's start
  // does not fail the level's checks.
  const std::string after = log.substr(change);
  EXPECT_NE(after.find("[ EroGC.Load,eroge_sample ]"), std::string::npos);
  EXPECT_NE(after.find("kelvo5a"), std::string::npos) << "the character model is loaded";
  EXPECT_EQ(after.find("Invalid Command"), std::string::npos) << after;
  EXPECT_EQ(after.find("Caution:"), std::string::npos) << after;
}

}  // namespace
