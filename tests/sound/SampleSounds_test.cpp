// Every sound the sample ships decodes to samples: an encoder that was never
// told where the stream ends leaves a short sound with its headers alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/sslib2/OggFileReader.h"

namespace {

// Skips unless the environment names the sample folder. A file that won't open stops the test at
// once, while one with no samples is noted and the walk goes on.
TEST(SampleSounds, EveryOggFileOfTheSampleHoldsSamples) {
  const char* sample = std::getenv("KELVO_SAMPLE_DIR");
  if (!sample) GTEST_SKIP() << "KELVO_SAMPLE_DIR is not set";
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(sample) / "resource")) {
    // The comparison is case-sensitive: a file ending in ".OGG" is passed over.
    if (!entry.is_regular_file() || entry.path().extension() != ".ogg") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sslib2::COggFileReader reader;
    ASSERT_TRUE(reader.OpenMemory(bytes.data(), bytes.size())) << entry.path();
    EXPECT_GT(reader.GetTotalSamples(), 0u) << entry.path();
  }
  // Without this, a folder holding no sounds would pass.
  EXPECT_GT(files, 40) << "the sample's sounds were found";
}

TEST(SampleSounds, TheShutterAndTheDryFireAreThere) {
  const char* sample = std::getenv("KELVO_SAMPLE_DIR");
  if (!sample) GTEST_SKIP() << "KELVO_SAMPLE_DIR is not set";
  namespace fs = std::filesystem;
  // Only presence is checked here; decoding is left to the walk above, which covers this folder
  // too.
  for (const char* name : {"shutter_camera.ogg", "dryfire.ogg"}) {
    EXPECT_TRUE(fs::exists(fs::path(sample) / "resource/sample/se" / name)) << name;
  }
}

}  // namespace
