/*
 * Starts the real engine process in a temporary game folder and checks a whole run from the
 * outside. A test writes its start-up files, starts the process, waits until a known line shows up
 * in stdout.txt, then ends the run with a signal and expects a result of 0. The wait has to come
 * first, since the signal would otherwise race the start-up files. The log and the output files
 * are read after the process has ended, so that what the shut-down writes is checked too.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;


TEST(StartupE2E, RunsHeadlessAndShutsDownInOrderOnSigterm) {
  TempFolder game;
  game.Write("kelvolog.html", "Report: an earlier run<br>\n");
  // "core.txt" is missing, "system.txt" lives under setting\, the others beside the executable.
  game.Write("setting/system.txt", "Unknown.FromSetting,1\n");
  game.Write("autoexec.txt", "  Unknown.Command, 1;\r\n\r\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_TRUE(engine.WaitForText("stdout.txt", "Invalid Command: [ Unknown.Command, 1 ]", kelvo_test::kStartUpWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  std::string log = game.Read("kelvolog.html");
  EXPECT_EQ(log.find("an earlier run"), std::string::npos);
  // Searching backwards from position 0 can match at 0 alone, so this is a starts-with test.
  EXPECT_EQ(log.rfind("Report: ", 0), 0u);
  EXPECT_NE(log.find("Report: CPU: Unknown<br>\n"), std::string::npos);
  EXPECT_NE(log.find("Invalid Command: [ Unknown.FromSetting,1 ]<br>\n"), std::string::npos);
  EXPECT_NE(log.find("Invalid Command: [ Unknown.Command, 1 ]<br>\n"), std::string::npos);
  // The home archive is optional: a folder without one starts without a word of it.
  EXPECT_EQ(log.find("home.nga"), std::string::npos);
  // Every line has the one form.
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find("<br>\n", pos);
    ASSERT_NE(end, std::string::npos) << log.substr(pos);
    EXPECT_NE(log.substr(pos, end - pos).find(": "), std::string::npos);
    // Steps over the five characters of the line end, the tag's four and the line feed.
    pos = end + 5;
  }
  std::string out = game.Read("stdout.txt");
  // The file held two leading blanks, a semicolon and a carriage return. The line feed right after
  // the 1 shows that the last two were dropped, and the Invalid Command line cannot match, as " ]"
  // follows its 1.
  EXPECT_NE(out.find("Unknown.Command, 1\n"), std::string::npos);
  EXPECT_NE(out.find("Invalid Command: [ Unknown.Command, 1 ]"), std::string::npos);
}

TEST(StartupE2E, WithoutDebugOnlyTheMachineIsReportedAndUnknownArgumentsAreNamed) {
  TempFolder game;
  game.Write("autoexec.txt", "Unknown.Command\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"--fullscreen"}));
  EXPECT_TRUE(engine.WaitForText("stdout.txt", "Invalid Command: [ Unknown.Command ]", kelvo_test::kStartUpWaitMs));
  EXPECT_EQ(engine.StopWith(SIGINT, 10000), 0);
  std::string log = game.Read("kelvolog.html");
  EXPECT_NE(log.find("Report: CPU: Unknown<br>\n"), std::string::npos);
  // Without -debug the rejected command reaches stdout.txt but not the log.
  EXPECT_EQ(log.find("Invalid Command"), std::string::npos);
  EXPECT_NE(game.Read("stderr.txt").find("--fullscreen"), std::string::npos);
}

TEST(StartupE2E, ACommandFileThatRunsItselfDoesNotHoldUpTheStart) {
  TempFolder game;
  // Unbounded, this would be some 43 million files before the main loop.
  game.Write("system.txt", "exec,system.txt\nexec,system.txt\nexec,system.txt\n");
  game.Write("autoexec.txt", "Unknown.AfterTheLoop\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_TRUE(engine.WaitForText("stdout.txt", "Invalid Command: [ Unknown.AfterTheLoop ]", kelvo_test::kStartUpWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);
  const std::string log = game.Read("kelvolog.html");
  const std::string cut = "CSceneAssembleror::ExecuteBatchFile - Too Many Files, Stopped\tsystem.txt<br>\n";
  const size_t first = log.find(cut);
  EXPECT_NE(first, std::string::npos);
  // One report stands for the whole cut. Had the first search failed, first + 1 would wrap to 0
  // and this would search the log from its start.
  EXPECT_EQ(log.find(cut, first + 1), std::string::npos);
}

TEST(StartupE2E, SigtermDuringTheStartUpFilesEndsTheRun) {
  TempFolder game;
  // Long enough that the run is still in it when the signal comes.
  std::string lines;
  // At 13 bytes a line this makes about 5.2 MB of commands.
  for (int i = 0; i < 400000; ++i) lines += "Unknown.Line\n";
  game.Write("autoexec.txt", lines);
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  ASSERT_TRUE(engine.WaitForText("stdout.txt", "Invalid Command: [ Unknown.Line ]", kelvo_test::kStartUpWaitMs));
  const auto sent = std::chrono::steady_clock::now();
  // The stop may take 20 seconds while the next check allows 10, so a slow end fails as slow and
  // not as a wrong result.
  EXPECT_EQ(engine.StopWith(SIGTERM, 20000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
  // The file was left where the signal found it.
  const std::string out = game.Read("stdout.txt");
  // Fewer echoes than lines written means that the rest of the file was skipped.
  size_t echoed = 0;
  for (size_t at = out.find("Invalid Command: [ Unknown.Line ]"); at != std::string::npos;
       at = out.find("Invalid Command: [ Unknown.Line ]", at + 1))
    ++echoed;
  EXPECT_LT(echoed, 400000u);
}

}  // namespace
