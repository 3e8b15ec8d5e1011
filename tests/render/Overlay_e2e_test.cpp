// The overlay rows in the running engine on the shipped sample: a caption,
// a fade-out and a balloon typed in as console lines, and a level change
// with a fade-out that fades the new level in.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLines;
using kelvo_test::TempFolder;

TEST(OverlayE2E, TypedOverlayRowsRunAndALevelChangeFadesOutAndIn) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLines(socket,
                   "Caption.Setup,A typed caption\\non two lines,120,beep\n"
                   "Transition.Fadeout.Start,random,10,20,10,1,0.5,0,0\n"
                   "Transition.Noise.Start,0,5,5,0,0,0,0\n"
                   "Balloon.Show\n"
                   "Balloon.Add,100,100,talk,typed\n"
                   "TextureTextDebugger.Update\n"
                   "ChangeLevel,demo,0.5\n"))
      << game.Read("stdout.txt") << game.Read("stderr.txt");
  EXPECT_TRUE(engine.WaitForText("stdout.txt", "::ChangeLevel(demo)\n", kelvo_test::kStartUpWaitMs));
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "[ Balloon.Add,520,96,talk,", kelvo_test::kLevelWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  for (const char* row : {"Caption", "Transition", "Balloon", "TextureTextDebugger", "ChangeLevel"})
    EXPECT_EQ(log.find(std::string("Invalid Command: [ ") + row), std::string::npos) << row;
  EXPECT_EQ(log.find("Assert: "), std::string::npos);
  // The sample's pictures are there: the logo of the fade-outs and the
  // balloon frame its style was registered with.
  EXPECT_NE(log.find("texture\\kelvo_logo\tTexture Loaded"), std::string::npos);
  EXPECT_NE(log.find("texture\\balloon_frame\tTexture Loaded"), std::string::npos);
  EXPECT_NE(log.find("Report: LineCount = 23"), std::string::npos);
  // The change waited for its fade-out and the new level faded in.
  const size_t deferred = log.find("BeginPeriod: demo\tChangeLevel_");
  const size_t change = log.find("BeginPeriod: demo\tChangeLevel", deferred + 1);
  const size_t fadeIn = log.find("BeginPeriod: [ Transition.Fadeout.Start,,0,0,30,1,0,0,0 ]", change);
  ASSERT_NE(deferred, std::string::npos) << log;
  ASSERT_NE(change, std::string::npos);
  EXPECT_NE(fadeIn, std::string::npos);
}

}  // namespace
