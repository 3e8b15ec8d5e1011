// The sample's action levels in the running engine draw nothing in their
// frames that their load did not draw first: the effects of shots, hits and
// kills, the units' boxes, aim lines and skill gauges, the side shooter's
// pieces. Each draw state a frame meets for the first time may make the GL
// driver compile a program variant in that frame (tens of milliseconds on
// llvmpipe, several skipped frames); the engine's log tells how many the
// level's frames met when the level is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

constexpr char kMet[] = "Report: Draw states first met after the level's load\t";

// The figure the log gives for the level, or -1 without one.
int DrawStatesMet(const std::string& log, const std::string& level) {
  const size_t at = log.find(kMet + level + ": ");
  if (at == std::string::npos) return -1;
  return std::stoi(log.substr(at + sizeof kMet - 1 + level.size() + 2));
}

TEST(LevelWarmUpE2E, TheArenasWavesShotsHitsAndGameOverMeetNoDrawStateItsLoadDidNotDraw) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  // The enemies fire fast, so that a slow headless frame rate still sees
  // the whole game (shots, beams, hits, explosions, the player's loss of
  // its lives) within the test's time.
  for (const char* name : {"character_zab_small_gray", "character_zab_small_brown", "character_zab_brown",
                           "character_zab_blue"}) {
    const std::string path = std::string("resource/sample/parameter/") + name + ".xml";
    std::string record = game.Read(path);
    const size_t at = record.find("<FireInterval>");
    ASSERT_NE(at, std::string::npos);
    record.replace(at, record.find("</FireInterval>") - at, "<FireInterval>0.2");
    game.Write(path, record);
  }
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,arena\n")) << game.Read("stderr.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - arena shooter ]",
                                 kelvo_test::kLevelWaitMs));
  bool over = false;
  for (int i = 0; i < 90 && !over; ++i) {
    SendCommandLine(socket, "PFSGC.SetPlayer[0]Position,0,0,0,0\n");
    over = engine.WaitForText("kelvolog.html", "BeginPeriod: title\tChangeLevel", 2000);
  }
  ASSERT_TRUE(over) << game.Read("kelvolog.html").substr(0, 4000);
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);
  EXPECT_EQ(DrawStatesMet(game.Read("kelvolog.html"), "arena"), 0);
}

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
  EXPECT_EQ(DrawStatesMet(game.Read("kelvolog.html"), "shooting"), 0);
}

}  // namespace
