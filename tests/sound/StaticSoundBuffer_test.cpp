/*
 * Checks the buffer that holds a complete sound in memory, using a fake reader whose samples are
 * known by index and, at the end, a real Ogg file. Create reads the source into a device buffer;
 * Play, Stop and the position then act on that buffer without the reader. Rendering a manual
 * device moves time on, so expected samples can be worked out exactly from the frames mixed so
 * far.
 */
#include "sound/sslib2/StaticSoundBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sound/Device.h"
#include "platform/sound/SoundBuffer.h"
#include "sound/sslib2/OggFileReader.h"
#include "tests/sound/support/FakeWaveReader.h"
#include "tests/sound/support/OggEncoder.h"

namespace {

using kelvo_test::FakeWaveReader;
using platform::sound::Device;

// Rendering also advances playback, so some callers use this just to move on and ignore the
// result. The left channel is enough, as the fake sources are the same kind of mono signal
// throughout.
std::vector<int16_t> Left(Device& device, uint32_t frames) {
  std::vector<int16_t> out(frames * 2);
  device.Render(out.data(), frames);
  std::vector<int16_t> left(frames);
  for (uint32_t i = 0; i < frames; ++i) left[i] = out[2 * i];
  return left;
}

TEST(StaticSoundBuffer, HoldsTheWholeSoundWithTheFlagsOfItsKind) {
  // The device runs at the source's rate, so one mixed frame matches one source sample and values
  // can be compared by index.
  auto device = Device::CreateManual(8000);
  FakeWaveReader reader(8000, 300, 300);
  struct Case {
    bool use3D;
    uint32_t flags;
  } cases[] = {{true, 0x80B8}, {false, 0x80E8}};
  for (const Case& c : cases) {
    sslib2::CStaticSoundBuffer buffer(c.use3D);
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
    EXPECT_FALSE(buffer.Play(true));
    // The reader is shared by both cases, and the first Create leaves it at the end of its data.
    ASSERT_TRUE(reader.Seek(0));
    ASSERT_TRUE(buffer.Create(device.get(), &reader));
    ASSERT_NE(buffer.GetBuffer(), nullptr);
    EXPECT_EQ(buffer.GetBuffer()->Flags(), c.flags);
    // 300 samples of two bytes each.
    EXPECT_EQ(buffer.GetBuffer()->Size(), 600u);
    ASSERT_TRUE(buffer.Play(true));
    EXPECT_TRUE(buffer.IsPlaying());
    // Ten frames more than the sound holds, to see it end: index 305 must be silent and the buffer
    // stopped.
    auto heard = Left(*device, 310);
    for (unsigned i = 0; i < 300; ++i) ASSERT_EQ(heard[i], FakeWaveReader::Value(i)) << i;
    EXPECT_EQ(heard[305], 0);
    EXPECT_FALSE(buffer.IsPlaying());
  }
}

TEST(StaticSoundBuffer, OnlyANegativeLoopCountLoops) {
  auto device = Device::CreateManual(8000);
  // After 250 frames of a 100-sample sound, index 150 is sample 50 of the second pass if it loops.
  // Counts of 0 and 3 both play once, so there it is silent.
  for (int count : {0, 3, -1}) {
    FakeWaveReader reader(8000, 100, 100);
    reader.SetLoopCount(count);
    sslib2::CStaticSoundBuffer buffer(false);
    ASSERT_TRUE(buffer.Create(device.get(), &reader));
    buffer.Play(true);
    auto heard = Left(*device, 250);
    EXPECT_EQ(buffer.IsPlaying(), count < 0) << count;
    EXPECT_EQ(heard[150], count < 0 ? FakeWaveReader::Value(50) : 0) << count;
  }
}

TEST(StaticSoundBuffer, PlayWithoutRewindResumes) {
  auto device = Device::CreateManual(8000);
  FakeWaveReader reader(8000, 100, 100);
  sslib2::CStaticSoundBuffer buffer(false);
  ASSERT_TRUE(buffer.Create(device.get(), &reader));
  buffer.Play(true);
  Left(*device, 40);
  ASSERT_TRUE(buffer.Stop());
  unsigned pos = 0;
  buffer.GetCurrentPosition(pos);
  // The position is in bytes: 40 frames of two bytes. Stop keeps it, so Play(false) goes on at
  // sample 40, while Play(true) returns to sample 0.
  EXPECT_EQ(pos, 80u);
  buffer.Play(false);
  EXPECT_EQ(Left(*device, 1)[0], FakeWaveReader::Value(40));
  buffer.Play(true);
  EXPECT_EQ(Left(*device, 1)[0], FakeWaveReader::Value(0));
}

TEST(StaticSoundBuffer, DataEndingEarlyLeavesTheTailSilent) {
  auto device = Device::CreateManual(8000);
  // The reader announces 200 samples but delivers 120. The buffer is sized by the announcement,
  // 400 bytes, and the last 80 samples must be zeros, not leftover memory.
  FakeWaveReader reader(8000, 200, 120);
  sslib2::CStaticSoundBuffer buffer(false);
  ASSERT_TRUE(buffer.Create(device.get(), &reader));
  EXPECT_EQ(buffer.GetBuffer()->Size(), 400u);
  buffer.Play(true);
  auto heard = Left(*device, 200);
  EXPECT_EQ(heard[119], FakeWaveReader::Value(119));
  for (unsigned i = 120; i < 200; ++i) ASSERT_EQ(heard[i], 0) << i;
}

TEST(StaticSoundBuffer, CreateRefusesMissingPieces) {
  auto device = Device::CreateManual(8000);
  FakeWaveReader reader(8000, 100, 100);
  FakeWaveReader empty(8000, 0, 0);
  FakeWaveReader closed(8000, 100, 100);
  closed.Close();
  sslib2::CStaticSoundBuffer buffer(true);
  // The same object goes through each refusal, and a failed Create must leave it as it was,
  // without a buffer.
  EXPECT_FALSE(buffer.Create(nullptr, &reader));
  EXPECT_FALSE(buffer.Create(device.get(), nullptr));
  EXPECT_FALSE(buffer.Create(device.get(), &empty));
  EXPECT_FALSE(buffer.Create(device.get(), &closed));
  EXPECT_EQ(buffer.GetBuffer(), nullptr);
  EXPECT_FALSE(buffer.IsPlaying());
  EXPECT_FALSE(buffer.Stop());
}

TEST(StaticSoundBuffer, DecodesAnOggFileWhole) {
  kelvo_test::OggTone tone;
  tone.rate = 22050;
  tone.samples = 2205;
  tone.amplitude = 0.5f;
  const std::string ogg = kelvo_test::EncodeOgg(tone);
  sslib2::COggFileReader reader;
  ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
  auto device = Device::CreateManual(22050);
  sslib2::CStaticSoundBuffer buffer(true);
  ASSERT_TRUE(buffer.Create(device.get(), &reader));
  reader.Close();  // the buffer holds all of it
  buffer.Play(true);
  auto heard = Left(*device, 2205);
  int peak = 0;
  for (int16_t v : heard) peak = std::max(peak, std::abs(static_cast<int>(v)));
  // An amplitude of 0.5 is about 16384 in 16-bit samples. The wide limits leave room for what
  // lossy coding changes.
  EXPECT_GT(peak, 12000);
  EXPECT_LT(peak, 20000);
}

}  // namespace
