// The main of every test executable: headless drivers unless the caller
// chose others, and the paths of the built engine, its HLSL compiler and the
// sample folder.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("KELVO_HEADLESS", "1", 0);
  setenv("KELVO_BINARY", KELVO_BINARY_PATH, 0);
  // Test executables are not beside the engine: the HLSL compiler program
  // is named to them.
  setenv("KELVO_HLSL_COMPILER", KELVO_HLSL_COMPILER_PATH, 0);
  setenv("KELVO_SAMPLE_DIR", KELVO_SAMPLE_PATH, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
