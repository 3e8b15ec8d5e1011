// The sample's 2D shooter in the running engine draws nothing in its frames
// that its load did not draw first: the craft, the enemies' outlines, the
// side pictures, the effects of shots and kills (the arena's game test
// checks the same of its level). Each draw state a frame meets for the
// first time may make the GL driver compile a program variant in that
// frame (tens of milliseconds on llvmpipe, several skipped frames); the
// engine's log tells how many the level's frames met when it is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(LevelWarmUpE2E, TheSideShootersEnemiesAndExplosionsMeetNoDrawStateItsLoadDidNotDraw) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,shooting\n")) << game.Read("stderr.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - 2D shooter ]",
                                 kelvo_test::kLevelWaitMs));
  // The first enemies are shot down about seven seconds of frames in; the
  // level script sends its sixth wave at eight and a half.
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ Enemy.Add,enemy_large,enemy_weave,-5,0,11.5 ]", 120000))
      << game.Read("kelvolog.html").substr(0, 4000);
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,title\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "BeginPeriod: title\tChangeLevel", kelvo_test::kLevelWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);
  EXPECT_EQ(kelvo_test::DrawStatesMetAfterLoad(game.Read("kelvolog.html"), "shooting"), 0);
}

}  // namespace
