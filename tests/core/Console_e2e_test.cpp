/*
 * Starts the engine as a process in a temporary game folder, sends it commands through its Unix
 * socket, stops it with a signal and then reads the log, the standard output and the settings
 * files it left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ConnectWhenReady;
using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;


TEST(ConsoleE2E, OtherProgramsCommandsRunAndTheSettingsFilesOutliveTheRun) {
  TempFolder game;
  // The line without a key is read before the log is switched on; it is still logged.
  game.Write("setting/profile/CConsoleHistory.txt", "0,Kept.Line\r\nno key here\r\n");
  game.Write("setting/autocomplete.txt", "Renderer.SetScreenMode\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));

  // A sanitizer build on a loaded machine takes a while to start.
  int fd = ConnectWhenReady(game.Path() + "temp/kelvo.sock", kelvo_test::kStartUpWaitMs);
  ASSERT_GE(fd, 0) << "the command socket never opened";
  // The first line carries two statements split at the semicolon. The second is a reload request
  // whose number, 42, comes back in the log as an invalid kind.
  const std::string sent = "Remote.First,1;Remote.Second,2\nreload:42\n";
  ASSERT_EQ(write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  close(fd);
  // The reload is the last thing sent, so waiting for its log entry keeps the signal below from
  // arriving before the input was handled.
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "Invalid Resource Kind, Ignored", kelvo_test::kStartUpWaitMs));
  // The signal must lead to a normal exit with status 0, after which the socket file has to be
  // gone.
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  size_t first = log.find("Invalid Command: [ Remote.First,1 ]");
  size_t second = log.find("Invalid Command: [ Remote.Second,2 ]");
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(log.find("MainWndProc - Invalid Resource Kind, Ignored\t42"), std::string::npos);
  EXPECT_NE(log.find("CConsoleHistory::Load - Malformed File\t1 line(s) without a key skipped"), std::string::npos);
  EXPECT_NE(game.Read("stdout.txt").find("Invalid Command: [ Remote.Second,2 ]\n"), std::string::npos);

  EXPECT_FALSE(game.Exists("temp/kelvo.sock"));
  EXPECT_NE(game.Read("setting/profile/CConsoleHistory.txt").find("0,Kept.Line\r\n"), std::string::npos);
  const std::string position = game.Read("setting/profile/Kelvo Engine.txt");
  EXPECT_NE(position.find("left,"), std::string::npos) << position;
  EXPECT_NE(position.find("top,"), std::string::npos) << position;
}

}  // namespace
