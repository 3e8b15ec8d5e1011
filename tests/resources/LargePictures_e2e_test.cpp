// Pictures in the running engine: one too large to decode in good time is
// refused with a line saying so, and one within the limits is decoded once
// by its loading pass and shown by every fade-out after it without being
// read again, while the frames go on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/platform/ImageTestFiles.h"
#include "tests/support/KeyScriptRun.h"

namespace {

using kelvo_test::KeyScript;
using kelvo_test::SampleRun;

constexpr size_t npos = std::string::npos;
const char* const kLog = "kelvolog.html";
constexpr uint32_t kLargeColour = 0xFF3366CCu;

std::string Text(const image_test::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The log's lines that hold every one of the texts.
size_t LinesWith(const std::string& log, const std::string& a, const std::string& b) {
  std::istringstream lines(log);
  size_t n = 0;
  for (std::string line; std::getline(lines, line);) n += line.find(a) != npos && line.find(b) != npos;
  return n;
}

bool Near(uint32_t argb, uint32_t want) {
  for (int shift : {0, 8, 16}) {
    const int got = static_cast<int>((argb >> shift) & 0xFF), expected = static_cast<int>((want >> shift) & 0xFF);
    if (got - expected > 8 || expected - got > 8) return false;
  }
  return true;
}

TEST(LargePicturesE2E, AHugePictureIsRefusedAndALargeOneIsDecodedOnceWhileFramesGoOn) {
  SampleRun run;
  // Beside the sample's own pictures (the copy goes into the same folder).
  // The huge one's header claims 8192 x 8192: the engine reads no further.
  run.Game().Write("resource/sample/texture/huge_picture.png",
                   Text(image_test::ClaimPngSize(image_test::WritePng(image_test::Flat(4, 4, 0xFFFFFFFFu)), 8192, 8192)));
  run.Game().Write("resource/sample/texture/large_picture.png",
                   Text(image_test::WritePng(image_test::Flat(2048, 2048, kLargeColour))));
  ASSERT_TRUE(run.Start("", true));
  ASSERT_NE(run.WaitAfter("[ System.SetWindowText,Kelvo Engine - title ]", 0, kelvo_test::kStartUpWaitMs, kLog), npos);
  const std::string refused =
      "texture\\huge_picture\tLoad Failed - Too Large (PNG of 8192 x 8192, at most 4096 a side and 4194304 pixels)";
  EXPECT_NE(run.Game().Read(kLog).find(refused), npos);

  // Fade-outs naming both pictures, three times over; the large picture,
  // started last, covers the screen for 6000 frames.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(run.Send("Transition.Fadeout.Start,huge_picture,0,0,30,1,0,0,0"));
    ASSERT_TRUE(run.Send("Transition.Fadeout.Start,large_picture,0,6000,0,1,0,0,0"));
  }
  ASSERT_NE(run.WaitAfter("Transition.Fadeout.Start,large_picture", 0, kelvo_test::kFramesWaitMs, kLog), npos);

  // Frames go on: a snapshot taken a second of frames later shows the
  // large picture (a loaded machine may skip drawing a late frame: a few
  // more a second apart).
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
    const std::string last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(KeyScript().Tap("F11", 60, 8)));
    const std::string shot = run.WaitForSnapshot(last);
    ASSERT_FALSE(shot.empty()) << "no frames after the fade-outs";
    d3dx::ArgbImage picture;
    shown = kelvo_test::ReadPicture(shot, picture) && Near(picture.At(picture.width / 2, picture.height / 2), kLargeColour);
  }
  EXPECT_TRUE(shown);

  const std::string log = run.Game().Read(kLog);
  // Each read once, by the start-up pass: the six fade-outs read neither.
  EXPECT_EQ(LinesWith(log, "texture\\large_picture", "Texture Loading"), 1u) << log;
  EXPECT_EQ(LinesWith(log, "texture\\huge_picture", "Load Failed"), 1u);
  EXPECT_TRUE(run.Exit());
}

}  // namespace
