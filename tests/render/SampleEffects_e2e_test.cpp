/*
 * Runs the engine as a separate process on a temporary game folder, which must be filled before
 * the start, and judges the run only by the result of the wait and the log left in that folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SampleFile;
using kelvo_test::TempFolder;

// The sample's effects command file in a running engine, for a few frames:
// every line is a known command, the effects' pictures and meshes load,
// and nothing asserts.
TEST(SampleEffectsE2E, TheEffectsCommandFileRunsCleanly) {
  TempFolder game;
  for (const char* name : {"bomb", "bombsmoke", "flareadd", "spark", "white"})
    game.Write(std::string("resource/texture/") + name + ".png",
               SampleFile(std::string("resource/sample/texture/") + name + ".png"));
  for (const char* name : {"beam", "reflected_sphere"})
    game.Write(std::string("resource/mesh/") + name + ".x", SampleFile(std::string("resource/sample/mesh/") + name + ".x"));
  // An empty command file would give the run nothing to check.
  ASSERT_FALSE(SampleFile("demo_effects.txt").empty());
  game.Write("demo_effects.txt", SampleFile("demo_effects.txt"));
  // The closing exit lets the engine end by itself, which the wait below relies on.
  game.Write("autoexec.txt", "Renderer.SetGlareMode,1\r\nexec,demo_effects.txt\r\nexit\r\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_EQ(engine.Wait(30000), 0);

  const std::string log = game.Read("kelvolog.html");
  // These three must be found: an empty log would pass the absence checks that follow.
  EXPECT_NE(log.find("texture\\bomb\tTexture Loaded"), std::string::npos) << log;
  EXPECT_NE(log.find("BeginPeriod: [ SFX.BeamGlare.Add"), std::string::npos);
  EXPECT_NE(log.find("BeginPeriod: [ SFX.Bomb.Add"), std::string::npos);
  EXPECT_EQ(log.find("Invalid Command"), std::string::npos) << log;
  EXPECT_EQ(log.find("Invalid ID"), std::string::npos);
  EXPECT_EQ(log.find("Assert: "), std::string::npos);
}

}  // namespace
