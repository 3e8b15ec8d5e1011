// The sample's third-person levels in the running engine: each level's
// script sets the game up and loads its scene without an unknown row or a
// caution, and the engine closes cleanly afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(TPSLevelE2E, TheYardAndTheHouseLoadTheirScenes) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  for (const char* level : {"yard", "house"}) {
    ASSERT_TRUE(SendCommandLine(socket, std::string("ChangeLevel,") + level + "\n"))
        << game.Read("stdout.txt") << game.Read("stderr.txt");
    ASSERT_TRUE(engine.WaitForText("kelvolog.html", std::string("[ TPSGC.Load,") + level + " ]", kelvo_test::kLevelWaitMs))
        << game.Read("kelvolog.html");
  }
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,yard ]");
  ASSERT_NE(change, std::string::npos);
  const std::string after = log.substr(change);
  for (const char* bad : {"Invalid Command: [ TPSGC", "Invalid Command: [ GC.Setup", "Caution:", "not closed",
                          "Landscape Error", "Detected Infinite Fall"})
    EXPECT_EQ(after.find(bad), std::string::npos) << bad;
  // The character and both worlds are meshes the loader read whole.
  for (const char* mesh : {"mesh\\kelvo\tMesh Loaded", "yard\\mesh\\yard\tMesh Loaded", "house\\mesh\\house\tMesh Loaded"})
    EXPECT_NE(log.find(mesh), std::string::npos) << mesh;
}

}  // namespace
