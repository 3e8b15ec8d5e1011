// The sample's arena level in the running engine: its script selects the
// game, waves come and fire, the player unit loses its three lives standing
// in the middle of the arena, and the game changes to the level "title",
// all without a caution, an unknown row or a refused angle of view.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(PFShootingLevelE2E, WavesWearThePlayerDownAndGameOverGoesToTheTitleLevel) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  // A fast-firing copy of the enemies, so that a slow headless frame rate
  // still sees the whole game within the test's time.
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
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - arena shooter ]", kelvo_test::kLevelWaitMs));
  // The unit stands still in the middle, where every enemy's shot reaches
  // it.
  bool over = false;
  for (int i = 0; i < 90 && !over; ++i) {
    SendCommandLine(socket, "PFSGC.SetPlayer[0]Position,0,0,0,0\n");
    over = engine.WaitForText("kelvolog.html", "BeginPeriod: title\tChangeLevel", 2000);
  }
  ASSERT_TRUE(over) << game.Read("kelvolog.html").substr(0, 4000);
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,arena ]");
  ASSERT_NE(change, std::string::npos);
  const std::string after = log.substr(change);
  EXPECT_EQ(after.find("Invalid Command: [ PFSGC"), std::string::npos) << after;
  EXPECT_EQ(after.find("Caution:"), std::string::npos) << after;
  EXPECT_EQ(after.find("Assert"), std::string::npos) << after;
  // The camera's first frame of the arena takes a usable angle of view.
  EXPECT_EQ(after.find("Invalid Field of View"), std::string::npos) << after;
  // Shots, beams, hits, blocks, explosions and the loss of every life drew
  // nothing the level's load had not drawn first.
  EXPECT_EQ(kelvo_test::DrawStatesMetAfterLoad(log, "arena"), 0);
}

}  // namespace
