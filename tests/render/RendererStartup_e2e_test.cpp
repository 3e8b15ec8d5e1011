/*
 * Starts the real engine in an empty game folder, waits until its log shows that start-up has
 * finished, stops it, and checks the log for the device report and for the absence of errors.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(RendererStartupE2E, HeadlessEngineCreatesTheDeviceAndReportsIt) {
  kelvo_test::TempFolder game;
  kelvo_test::EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  // The last object the start-up makes: the device exists by then.
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "Report: new CErogeMessage", kelvo_test::kStartUpWaitMs));
  // The log is read only after the process has ended, so it also holds whatever shutting down
  // reported. Exit code 0 shows that SIGTERM led to an orderly end.
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);
  const std::string log = game.Read("kelvolog.html");
  for (const char* line : {
           "Report: FrameBuffer: 32bpp\n<br>\n",
           "Report: 640x480 ",
           "Report: Selected<br>\n",
           "Report: Usage: 0 ResourceType: D3DRTYPE_TEXTURE<br>\n",
           "Report: D3DFMT_A8R8G8B8<br>\n",
           "Report: Selected Hardware VP\n<br>\n",
           "Report: VertexShaderVersion - 2.0\n<br>\n",
           "Report: MaxTextureBlendStages - 8\n<br>\n",
           "Report: DeviceCaps.TextureFilterCaps.D3DPTFILTERCAPS_MIPFLINEAR,1<br>\n",
           "EndPeriod: ",
       })
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // The log is searched from its beginning, so an assertion at any stage fails the test.
  EXPECT_EQ(log.find("Assert: "), std::string::npos) << log;
  // Nothing failed on the GL side either.
  EXPECT_EQ(log.find("Report: gfx: "), std::string::npos) << log;
}

}  // namespace
