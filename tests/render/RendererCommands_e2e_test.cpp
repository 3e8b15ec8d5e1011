#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/window/Window.h"
#include "tests/support/EngineProcess.h"
#include "tests/support/KeyScriptRun.h"
#include "tests/support/TempFolder.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A command file switches the running engine's resolution, screen mode and
// frame pacing; each switch of size or mode resets the device, and the
// window ends up centred for the new size.
TEST(RendererCommandsE2E, ACommandFileSwitchesResolutionScreenModeAndPacing) {
  kelvo_test::TempFolder game;
  game.Write("setting/autoexec.txt",
             "Renderer.SetFrameRateLimiter,0\n"
             "Renderer.SetDrawInterval,2\n"
             "Renderer.SetSleepRatio,1\n"
             "Renderer.SetFrameDropMethod,1\n"
             "Renderer.SetResolution,800\n"
             "Renderer.SetScreenMode,1\n"
             "Renderer.SetScreenMode,1\n"
             "Renderer.SetScreenMode,0\n"
             "Camera.SetPosition,0,8,-8,0\n"
             "Camera.SetFrontByTarget,0,0,0,0\n");
  // A few frames after the command file, counted by the key script from
  // the first frame; its F11 marks their end.
  game.Write("keys.txt", kelvo_test::KeyScript().Tap("F11", 20).Text());
  kelvo_test::EngineProcess engine(game.Path());
  ASSERT_TRUE(kelvo_test::StartWithKeyScript(engine, game.Path() + "keys.txt", {"-debug"}));
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "[ Camera.SetFrontByTarget,0,0,0,0 ]", kelvo_test::kStartUpWaitMs));
  EXPECT_NE(kelvo_test::WaitForSnapshotIn(game.Path() + "snapshot", "", kelvo_test::kStartUpWaitMs), "")
      << "the frames did not run";
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t autoexec = log.find("[ Renderer.SetFrameRateLimiter,0 ]");
  ASSERT_NE(autoexec, std::string::npos) << log;
  const std::string after = log.substr(autoexec);
  // The resolution, full screen and back to the window: three resets (the
  // second full-screen row changes nothing).
  EXPECT_EQ(Count(after, "BeginPeriod: CRenderingController::Reset"), 3u) << after;
  // Only textures whose file differs at the new width are loaded again, not
  // every texture.
  EXPECT_EQ(Count(after, "BeginPeriod: [ Renderer.Texture.Reset ]"), 0u);
  EXPECT_EQ(after.find("Invalid Command"), std::string::npos) << after;
  EXPECT_EQ(log.find("Assert: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Report: gfx: "), std::string::npos) << log;
  EXPECT_EQ(after.find("refused the reset"), std::string::npos) << after;

  // The window was centred for 800 x 600 and saved its place at the end.
  ASSERT_TRUE(platform::window::InitVideo());
  int sw = 0, sh = 0;
  platform::window::GetScreenSize(sw, sh);
  platform::window::ShutdownVideo();
  const std::string place = game.Read("setting/profile/Kelvo Engine.txt");
  EXPECT_NE(place.find("left," + std::to_string((sw - 800) / 2)), std::string::npos) << place;
  EXPECT_NE(place.find("top," + std::to_string((sh - 600) / 2)), std::string::npos) << place;
}

}  // namespace
