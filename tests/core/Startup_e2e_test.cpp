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
  EXPECT_TRUE(engine.WaitForText("stdout.txt", "Invalid Command: [ Unknown.Command, 1 ]", 20000));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  std::string log = game.Read("kelvolog.html");
  EXPECT_EQ(log.find("an earlier run"), std::string::npos);
  EXPECT_EQ(log.rfind("Report: ", 0), 0u);
  EXPECT_NE(log.find("Report: CPU: Unknown<br>\n"), std::string::npos);
  EXPECT_NE(log.find("Invalid Command: [ Unknown.FromSetting,1 ]<br>\n"), std::string::npos);
  EXPECT_NE(log.find("Invalid Command: [ Unknown.Command, 1 ]<br>\n"), std::string::npos);
  // Every line has the one form.
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find("<br>\n", pos);
    ASSERT_NE(end, std::string::npos) << log.substr(pos);
    EXPECT_NE(log.substr(pos, end - pos).find(": "), std::string::npos);
    pos = end + 5;
  }
  std::string out = game.Read("stdout.txt");
  EXPECT_NE(out.find("Unknown.Command, 1\n"), std::string::npos);
  EXPECT_NE(out.find("Invalid Command: [ Unknown.Command, 1 ]"), std::string::npos);
}

TEST(StartupE2E, WithoutDebugOnlyTheMachineIsReportedAndUnknownArgumentsAreNamed) {
  TempFolder game;
  game.Write("autoexec.txt", "Unknown.Command\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"--fullscreen"}));
  EXPECT_TRUE(engine.WaitForText("stdout.txt", "Invalid Command: [ Unknown.Command ]", 20000));
  EXPECT_EQ(engine.StopWith(SIGINT, 10000), 0);
  std::string log = game.Read("kelvolog.html");
  EXPECT_NE(log.find("Report: CPU: Unknown<br>\n"), std::string::npos);
  EXPECT_EQ(log.find("Invalid Command"), std::string::npos);
  EXPECT_NE(game.Read("stderr.txt").find("--fullscreen"), std::string::npos);
}

}  // namespace
