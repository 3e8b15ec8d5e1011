// The sample's lake level in the running engine: its script shows the sky
// box, the water and the lens flare with rows the interpreter knows, and
// its resources (the sky pictures, the bump map, the wave shader) load
// without a caution.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <chrono>
#include <thread>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;


TEST(LakeLevelE2E, TheSkyTheWaterAndTheFlareComeUpCleanly) {
  TempFolder game;
  const char* sample = std::getenv("KELVO_SAMPLE_DIR");
  ASSERT_NE(sample, nullptr);
  std::error_code ec;
  std::filesystem::copy(sample, game.Path(), std::filesystem::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,lake\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - lake level ]", kelvo_test::kStartUpWaitMs));
  // A few frames of the scene with every pass of the level.
  ASSERT_TRUE(SendCommandLine(socket, "NoSuchCommandAfterTheLake\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "Invalid Command: [ NoSuchCommandAfterTheLake ]", 20000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,lake ]");
  ASSERT_NE(change, std::string::npos);
  const std::string after = log.substr(change);
  for (const char* row : {"[ SkyBox.Show ]", "[ Water.Show ]", "[ DynamicReflection.Enable ]", "[ LensFlare.Show ]"})
    EXPECT_NE(after.find(row), std::string::npos) << row;
  EXPECT_EQ(after.find("Caution:"), std::string::npos) << after;
  EXPECT_EQ(after.find("Invalid Command: [ SkyBox"), std::string::npos);
  EXPECT_EQ(after.find("Invalid Command: [ Water"), std::string::npos);
  EXPECT_EQ(after.find("Invalid Command: [ LensFlare"), std::string::npos);
  EXPECT_NE(after.find("lake\\texture\\embm"), std::string::npos) << "the level's bump map";
}

}  // namespace
