#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;

// "exit" in the last start-up file ends the program by itself, through the
// normal shut-down.
TEST(SystemCommandsE2E, ExitEndsTheProgramThroughItsShutDown) {
  TempFolder game;
  game.Write("setting/autoexec.txt", "exit\nUnknown.AfterExit\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_EQ(engine.Wait(20000), 0);

  const std::string log = game.Read("kelvolog.html");
  EXPECT_NE(log.find("BeginPeriod: [ System.Exit ]"), std::string::npos) << log;
  // The rest of the file still ran before the loop saw the quit request.
  EXPECT_NE(log.find("Invalid Command: [ Unknown.AfterExit ]"), std::string::npos);
  // The main window saved its place and the scratch socket is gone.
  EXPECT_NE(game.Read("setting/profile/Kelvo Engine.txt").find("left,"), std::string::npos);
  EXPECT_FALSE(game.Exists("temp/kelvo.sock"));
}

}  // namespace

namespace {

// The test fixture's waits on an engine that has ended give up at once
// instead of running out their time (minutes, so that a loaded machine's
// slow start-up does not fail a test).
TEST(SystemCommandsE2E, WaitsOnAnEngineThatHasEndedGiveUpAtOnce) {
  TempFolder game;
  game.Write("setting/autoexec.txt", "exit\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(engine.WaitForText("stdout.txt", "a text never written", kelvo_test::kStartUpWaitMs));
  EXPECT_FALSE(kelvo_test::SendCommandLine(game.Path() + "temp/kelvo.sock", "System.SetWindowText,late\n"));
  const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(waited.count(), kelvo_test::kStartUpWaitMs / 1000 / 2);
  EXPECT_EQ(engine.Wait(20000), 0);
}

}  // namespace
