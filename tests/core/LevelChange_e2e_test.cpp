/*
 * Runs the engine as a separate process on a copy of the sample game and follows a level change
 * from a line on the command socket to the log. The test sees the engine only through its output
 * files, which it polls until an expected text appears. The places of the log lines then give the
 * order of the steps.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;


bool Send(const std::string& socketPath, const std::string& line) { return kelvo_test::SendCommandLines(socketPath, line); }

// Waits until the file holds the text.
bool WaitFor(const TempFolder& folder, const std::string& file, const std::string& text, int timeoutMs) {
  // The engine is still writing, so the whole file is read anew every 20 ms; running out of time
  // gives false.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (folder.Read(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The shipped sample, copied as it is: a console line "ChangeLevel,demo"
// loads the demo level's resources and runs its script; changing to it again
// unloads the old script first.
TEST(LevelChangeE2E, TheSampleLevelLoadsFromAConsoleLine) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(Send(socket, "ChangeLevel,demo\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  // The reset is sent only after this line shows the change to demo, so that it finds the demo
  // level in place.
  ASSERT_TRUE(WaitFor(game, "stdout.txt", "::ChangeLevel(demo)\n", 10000));
  ASSERT_TRUE(Send(socket, "ResetLevel\n"));
  EXPECT_TRUE(WaitFor(game, "kelvolog.html", "[ System.SetWindowText,Kelvo Engine ]", 10000));
  // The engine must end by itself with code 0. The log is read after that, when nothing is added
  // any more.
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,demo ]");
  ASSERT_NE(change, std::string::npos) << log;
  const size_t load = log.find("BeginPeriod: demo\tLoad New Temporary Resource", change);
  const size_t file = log.find("(demo\\script\\autoexec)", change);
  const size_t run = log.find("BeginPeriod: demo\tRun autoexec", change);
  const size_t onLoad = log.find("BeginPeriod: [ System.SetWindowText,Kelvo Engine - demo level ]", change);
  const size_t reset = log.find("BeginPeriod: [ ResetLevel ]", change);
  // Searching from the reset onward skips earlier lines. The closing bracket right after "Kelvo
  // Engine" tells this title from the one set on load, which goes on with "- demo level".
  const size_t onUnload = log.find("BeginPeriod: [ System.SetWindowText,Kelvo Engine ]", reset);
  const size_t again = log.find("BeginPeriod: demo\tRun autoexec", onUnload);
  ASSERT_NE(load, std::string::npos);
  ASSERT_NE(file, std::string::npos);
  ASSERT_NE(run, std::string::npos);
  ASSERT_NE(onLoad, std::string::npos);
  ASSERT_NE(reset, std::string::npos);
  ASSERT_NE(onUnload, std::string::npos);
  // A second run of autoexec after the unload shows that the reset loads the level again.
  EXPECT_NE(again, std::string::npos);
  // find gives npos, the largest value, for a missing text, so these comparisons mean something
  // only after the ASSERTs above.
  EXPECT_LT(load, file);
  EXPECT_LT(file, run);
  EXPECT_LT(run, onLoad);
  EXPECT_LT(onLoad, reset);
  const std::string out = game.Read("stdout.txt");
  EXPECT_NE(out.find("CLevelControllerKernel("), std::string::npos) << out;
}

}  // namespace
