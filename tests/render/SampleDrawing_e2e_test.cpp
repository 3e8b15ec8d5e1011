#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::SampleFile;

using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;

// The sample's drawing command file in a running engine: its picture is
// loaded, every line is a known command, and the text lands in a locked
// texture (the glyph cache's line is written when it is unlocked).
TEST(SampleDrawingE2E, TheCommandFileRunsCleanlyAtStartUp) {
  TempFolder game;
  game.Write("resource/texture/demo_picture.png", SampleFile("resource/sample/texture/demo_picture.png"));
  game.Write("demo_drawing.txt", SampleFile("demo_drawing.txt"));
  game.Write("autoexec.txt", "exec,demo_drawing.txt\r\nexit\r\n");
  ASSERT_FALSE(SampleFile("demo_drawing.txt").empty());
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_EQ(engine.Wait(30000), 0);

  const std::string log = game.Read("kelvolog.html");
  EXPECT_NE(log.find("texture\\demo_picture\tTexture Loaded"), std::string::npos) << log;
  EXPECT_NE(log.find("BeginPeriod: [ StaticTexture2DFront.Add,demo_picture"), std::string::npos);
  EXPECT_NE(log.find("CTexture::EndTextUpdate(), Cache Hit Ratio"), std::string::npos);
  EXPECT_EQ(log.find("Invalid Command"), std::string::npos) << log;
  EXPECT_EQ(log.find("not locked"), std::string::npos);
  EXPECT_EQ(log.find("Failed: CTexture::BeginTextUpdate"), std::string::npos);
  EXPECT_EQ(log.find("Assert: "), std::string::npos);
}

}  // namespace
