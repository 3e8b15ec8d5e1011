// The sample's dungeon and first-person levels in the running engine: each
// level's script selects its game and runs cleanly, the dungeon's land map
// is found, and the "System.DGC" and "System.FPSGC" rows are known.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(DungeonLevelE2E, TheDungeonAndTheFirstPersonLevelsRunCleanly) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,dungeon\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  // The level's own script sets this window title, and the log echoes the statement. Waiting for
  // it means that the dungeon is up before its rows are sent.
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - dungeon ]", kelvo_test::kLevelWaitMs));
  for (const char* line : {"System.DGC.SetPosition,4,-1,-3", "System.DGC.SetDirection,8", "System.DGC.Hide",
                           "System.DGC.Show", "ChangeLevel,fps"})
    ASSERT_TRUE(SendCommandLine(socket, std::string(line) + "\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - first-person mode ]", kelvo_test::kLevelWaitMs))
      << game.Read("kelvolog.html");
  ASSERT_TRUE(SendCommandLine(socket, "System.FPSGC.Disable\n"));
  // This statement serves as an end marker. It is sent after the Disable row, so once its echo is
  // in the log, the rows before it should have left their messages there too.
  ASSERT_TRUE(SendCommandLine(socket, "System.SetWindowText,done\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,done ]", kelvo_test::kLevelWaitMs));
  // The engine is stopped before the log is read for the checks, so nothing is still being
  // written. It must exit with code 0 after SIGTERM.
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,dungeon ]");
  // This has to be an ASSERT: substr throws when it is given npos as its start.
  ASSERT_NE(change, std::string::npos);
  // Cutting the log here leaves out whatever start-up and the first level wrote.
  const std::string after = log.substr(change);
  EXPECT_EQ(after.find("Invalid Command"), std::string::npos) << after;
  EXPECT_EQ(after.find("Land Map Not Found"), std::string::npos) << after;
  EXPECT_EQ(after.find("CLandMap::Load -"), std::string::npos) << after;
  EXPECT_EQ(after.find("Caution:"), std::string::npos) << after;
}

}  // namespace
