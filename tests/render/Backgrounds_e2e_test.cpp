#include <gtest/gtest.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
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

}  // namespace
