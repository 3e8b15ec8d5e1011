#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/EngineProcess.h"
#include "tests/support/KeyScriptRun.h"
#include "tests/support/SnapshotPicture.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::KeyScript;
using kelvo_test::SampleRun;
using kelvo_test::SampleFile;
using kelvo_test::TempFolder;

// The sample's background level in a running engine: its meshes and land
// map load as level resources and every row of its script is a known
// command.
TEST(BackgroundsE2E, TheBackgroundLevelLoadsAndRunsItsRows) {
  TempFolder game;
  const std::string level = "resource/stage/bgdemo/";
  for (const char* file : {"script/autoexec.lua", "mesh/tile_floor.x", "mesh/tile_wall.x", "mesh/tile_stair.x",
                           "mesh/ground.x", "mesh/ground_low.x", "landmap/tiles.txt", "landmap/tiles/0.txt",
                           "landmap/tiles/-1.txt"}) {
    const std::string bytes = SampleFile(level + file);
    ASSERT_FALSE(bytes.empty()) << file;
    game.Write(level + file, bytes);
  }
  game.Write("autoexec.txt", "System.SetSceneDirectory,stage\r\nChangeLevel,bgdemo\r\nexit\r\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_EQ(engine.Wait(30000), 0);

  const std::string log = game.Read("kelvolog.html");
  EXPECT_NE(log.find("bgdemo\\mesh\\tile_wall\tMesh Loaded"), std::string::npos) << log;
  EXPECT_NE(log.find("BeginPeriod: [ FakeBG.Load,tiles ]"), std::string::npos);
  EXPECT_NE(log.find("BeginPeriod: [ BGLoop.Show ]"), std::string::npos);
  for (const char* row : {"Invalid Command: [ FakeBG", "Invalid Command: [ BG", "CLandMap::Load - "}) {
    EXPECT_EQ(log.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(log.find("Assert: "), std::string::npos);
}

// The tile background keeps its settings from one level to the next: the
// dungeon fogs it from 8 to 40, which from the background level's camera,
// 60 above the tiles, would leave nothing of them but the fog's colour (the
// level's back colour). Played after the dungeon, the background level
// shows its tiles.
TEST(BackgroundsE2E, TheTilesShowAfterTheDungeonFoggedTheBackground) {
  SampleRun run;
  ASSERT_TRUE(run.Start("", true));
  const char* const log = "kelvolog.html";
  size_t at = run.WaitAfter("[ System.SetWindowText,Kelvo Engine - title ]", 0, kelvo_test::kStartUpWaitMs, log);
  ASSERT_NE(at, std::string::npos) << run.Game().Read("stdout.txt");
  for (const auto& [level, title] : {std::pair<const char*, const char*>{"dungeon", "dungeon"},
                                     std::pair<const char*, const char*>{"bgdemo", "background level"}}) {
    ASSERT_TRUE(run.Send(std::string("ChangeLevel,") + level));
    at = run.WaitAfter(std::string("[ System.SetWindowText,Kelvo Engine - ") + title + " ]", at,
                       kelvo_test::kFramesWaitMs, log);
    ASSERT_NE(at, std::string::npos) << level;
  }
  const std::string last = run.LastSnapshot();
  ASSERT_TRUE(run.Play(KeyScript().Tap("F11", 60)));
  const std::string path = run.WaitForSnapshot(last);
  ASSERT_NE(path, "") << "no snapshot";
  kelvo_test::SnapshotPicture picture;
  ASSERT_TRUE(picture.Read(path)) << path;
  ASSERT_EQ(picture.width, 640u);
  // The middle of the picture, where the tiles lie: not the back colour
  // (0.15, 0.2, 0.3).
  EXPECT_LT(picture.CountNear(0x26334C, 160, 480, 120, 400, 6), 2000);
  EXPECT_TRUE(run.Exit());
}

}  // namespace
