// The sample's third-person levels in the running engine: each level's
// script sets the game up and loads its scene without an unknown row or a
// caution, and the engine closes cleanly afterwards; and the yard stays on
// screen while the runner runs across it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(TPSLevelE2E, TheYardAndTheHouseLoadTheirScenes) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  for (const char* level : {"yard", "house"}) {
    ASSERT_TRUE(SendCommandLine(socket, std::string("ChangeLevel,") + level + "\n"))
        << game.Read("stdout.txt") << game.Read("stderr.txt");
    ASSERT_TRUE(engine.WaitForText("kelvolog.html", std::string("[ TPSGC.Load,") + level + " ]", 20000))
        << game.Read("kelvolog.html");
  }
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const size_t change = log.find("BeginPeriod: [ ChangeLevel,yard ]");
  ASSERT_NE(change, std::string::npos);
  const std::string after = log.substr(change);
  for (const char* bad : {"Invalid Command: [ TPSGC", "Invalid Command: [ GC.Setup", "Caution:", "not closed",
                          "Landscape Error", "Detected Infinite Fall"})
    EXPECT_EQ(after.find(bad), std::string::npos) << bad;
  // The character and both worlds are meshes the loader read whole.
  for (const char* mesh : {"mesh\\kelvo\tMesh Loaded", "yard\\mesh\\yard\tMesh Loaded", "house\\mesh\\house\tMesh Loaded"})
    EXPECT_NE(log.find(mesh), std::string::npos) << mesh;
}

// The pixels (0xRRGGBB, top row first) of the one snapshot the engine saved
// into the game folder, waiting for it up to the deadline; empty when none
// came. Width and height go to the out parameters.
std::vector<uint32_t> WaitForSnapshot(const TempFolder& game, int timeoutMs, uint32_t& width, uint32_t& height) {
  namespace fs = std::filesystem;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const fs::path dir = game.Path() + "snapshot";
  do {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (b.size() < 54) continue;
      auto u32 = [&](size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24); };
      width = u32(18), height = u32(22);
      const size_t row = (width * 3 + 3) / 4 * 4;
      if (b.size() < 54 + row * height) continue;  // still being written
      std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
          const size_t at = 54 + (height - 1 - y) * row + x * 3;
          pixels[y * width + x] = uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 1]} << 8 | b[at];
        }
      return pixels;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return {};
}

TEST(TPSLevelE2E, TheYardStaysInViewWhileTheRunnerRunsAcrossIt) {
  // Running Up from the start for four seconds takes the camera far from
  // the world mesh's origin, which lies at one corner of the yard: the
  // yard is still drawn, so the lower part of the picture is its ground,
  // not the sky's back colour.
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  const std::string keys = game.Path() + "keys.txt";
  game.Write("keys.txt", "");
  setenv("KELVO_INPUT_SCRIPT", keys.c_str(), 1);
  EngineProcess engine(game.Path());
  const bool started = engine.Start({"-debug"});
  unsetenv("KELVO_INPUT_SCRIPT");
  ASSERT_TRUE(started);
  const std::string socket = game.Path() + "temp/kelvo.sock";
  // The logo leaves for the title by itself: the yard is entered from there.
  ASSERT_TRUE(engine.WaitForText("stdout.txt", "::ChangeLevel(title)\n", 90000)) << game.Read("stdout.txt");
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,yard\n")) << game.Read("stdout.txt");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "[ TPSGC.Load,yard ]", 60000)) << game.Read("kelvolog.html");
  // Up held from frame 40 for five seconds, the snapshot four seconds in.
  game.Write("keys.part", "40 down Up\n280 down F11\n283 up F11\n340 up Up\n");
  ASSERT_EQ(rename((game.Path() + "keys.part").c_str(), keys.c_str()), 0);
  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> picture = WaitForSnapshot(game, 60000, width, height);
  ASSERT_FALSE(picture.empty()) << "no snapshot";
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);
  // The yard's back colour (0.45, 0.6, 0.8).
  const uint32_t sky = 0x7299CC;
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 6) return false;
    return true;
  };
  size_t ground = 0, all = 0;
  for (uint32_t y = height * 3 / 4; y < height - height / 10; ++y)
    for (uint32_t x = 0; x < width; ++x, ++all) ground += near(picture[y * width + x], sky) ? 0 : 1;
  EXPECT_GT(ground * 2, all) << ground << " of " << all << " pixels below the runner show the yard";
  const std::string log = game.Read("kelvolog.html");
  EXPECT_EQ(log.find("Landscape Error"), std::string::npos);
}

}  // namespace
