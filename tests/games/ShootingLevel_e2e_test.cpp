// The sample's 2D shooter level in the running engine: its script selects
// the game and sends waves of enemies with their scripts, and the game's
// rows run cleanly beside them.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(ShootingLevelE2E, TheLevelStartsTheGameSendsWavesAndItsRowsRunCleanly) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,shooting\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - 2D shooter ]", kelvo_test::kLevelWaitMs));
  // The first waves: placed enemies and a group whose script places it.
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ owner.SetPosition,-7.5,0,11,0 ]", kelvo_test::kLevelWaitMs))
      << game.Read("kelvolog.html");
  for (const char* line : {"System.SGC.SetinDemo,1", "System.SGC.SetinDemo,0", "Enemy.Add,enemy_large,enemy_slow,0,0,6",
                           "Enemy.Add,absent,enemy_slow,0,0,6", "System.SGC.Parameter.Effect.SlashHit.Wave.SetWidth,2.5",
                           "System.SGC.Hide"})
    ASSERT_TRUE(SendCommandLine(socket, std::string(line) + "\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ GC.Setup, NULL ]", kelvo_test::kLevelWaitMs)) << game.Read("kelvolog.html");
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,shooting ]");
  ASSERT_NE(change, std::string::npos);
  const std::string after = log.substr(change);
  EXPECT_EQ(after.find("Invalid Command"), std::string::npos) << after;
  EXPECT_EQ(after.find("Caution:"), std::string::npos) << after;
}

}  // namespace
