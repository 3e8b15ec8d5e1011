// The sample's mine sweeper level in the running engine: its script selects
// the game, its rows are known while boards are dealt, lost on a mine and
// won, and a bad row is refused with a log line.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(MineSweeperLevelE2E, TheLevelStartsTheGameAndItsRowsRunCleanly) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,minesweeper\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - mine sweeper ]", kelvo_test::kLevelWaitMs));
  // Lost: a 1 x 1 board that can only be a mine. Won: a board without mines
  // opens whole from one corner. Then a refused pitch.
  for (const char* line : {"MineSweeperGC.SetFieldParameter,1,1,3", "MineSweeperGC.OpenField,0,0",
                           "MineSweeperGC.SetFieldParameter,8,6,0", "MineSweeperGC.OpenField,0,0",
                           "MineSweeperGC.SetFieldPitch,0"})
    ASSERT_TRUE(SendCommandLine(socket, std::string(line) + "\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "CMineSweeperGameController::SetFieldPitch - Invalid Pitch", kelvo_test::kLevelWaitMs))
      << game.Read("kelvolog.html");
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,minesweeper ]");
  ASSERT_NE(change, std::string::npos);
  const std::string after = log.substr(change);
  EXPECT_EQ(after.find("Invalid Command: [ MineSweeperGC"), std::string::npos) << after;
  EXPECT_EQ(after.find("Invalid Command: [ GC.Setup"), std::string::npos) << after;
  EXPECT_EQ(after.find("Caution:"), std::string::npos) << after;
}

}  // namespace
