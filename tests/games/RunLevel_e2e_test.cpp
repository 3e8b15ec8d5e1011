// The sample's 100 m run level in the running engine: its script selects
// the game and loads its data without an unknown row or a caution, and
// "RunGC.Load" does nothing while another game is current.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(RunLevelE2E, TheLevelStartsTheRunGameAndItsRowsRunCleanly) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,run\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - 100 m run ]", kelvo_test::kLevelWaitMs))
      << game.Read("kelvolog.html");
  // Loading again, then with another game current, then the run game back.
  for (const char* line : {"RunGC.Load,run", "GC.Setup,MineSweeper", "RunGC.Load,run", "GC.Setup,Run",
                           "System.SetWindowText,done"})
    ASSERT_TRUE(SendCommandLine(socket, std::string(line) + "\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,done ]", kelvo_test::kLevelWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,run ]");
  ASSERT_NE(change, std::string::npos);
  const std::string after = log.substr(change);
  EXPECT_EQ(after.find("Invalid Command"), std::string::npos) << after;
  EXPECT_EQ(after.find("Caution:"), std::string::npos) << after;
  EXPECT_EQ(after.find("Assert:"), std::string::npos) << after;
}

}  // namespace
