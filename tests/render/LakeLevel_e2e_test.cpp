// The sample's lake level in the running engine: its script shows the sky
// box, the water and the lens flare with rows the interpreter knows, and
// its resources (the sky pictures, the bump map, the wave shader) load
// without a caution.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/KeyScriptRun.h"

namespace {

using kelvo_test::KeyScript;
using kelvo_test::SampleRun;

TEST(LakeLevelE2E, TheSkyTheWaterAndTheFlareComeUpCleanly) {
  SampleRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.Send("ChangeLevel,lake")) << run.Game().Read("stdout.txt") << run.Game().Read("stderr.txt");
  ASSERT_TRUE(run.Engine().WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - lake level ]",
                                       kelvo_test::kStartUpWaitMs));
  // 30 frames of the scene with every pass of the level, counted by the
  // key script; its F11 marks their end.
  const std::string last = run.LastSnapshot();
  ASSERT_TRUE(run.Play(KeyScript().Tap("F11", 30)));
  ASSERT_NE(run.WaitForSnapshot(last), "") << "the level's frames did not run";
  EXPECT_EQ(run.Engine().StopWith(SIGTERM, 10000), 0);

  const std::string log = run.Game().Read("kelvolog.html");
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
