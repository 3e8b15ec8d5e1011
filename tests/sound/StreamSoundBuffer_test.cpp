#include "sound/sslib2/StreamSoundBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/sound/Device.h"
#include "platform/sound/SoundBuffer.h"
#include "sound/sslib2/OggFileReader.h"
#include "tests/sound/support/FakeWaveReader.h"
#include "tests/sound/support/OggEncoder.h"

namespace {

using kelvo_test::FakeWaveReader;
using platform::sound::Device;
using sslib2::CStreamSoundBuffer;

// A stream on a manual device at the source's rate. Each step mixes one
// segment, which passes exactly one notification while the buffer plays,
// and then waits for the refill thread to have handled it.
struct StreamRig {
  explicit StreamRig(sslib2::CWaveReader& reader, unsigned rate, bool use3D = false)
      : device(Device::CreateManual(rate, 256)), stream(use3D) {
    created = stream.Create(device.get(), &reader, platform::sound::kThreadPriorityAboveNormal);
    platform::sound::WaveFormat f;
    reader.GetFormat(f);
    block = f.blockAlign;
    frames = stream.GetSegmentSize() / block;
  }

  bool Step() {
    const bool playing = stream.IsPlaying();
    std::vector<int16_t> out(frames * 2);
    device->Render(out.data(), frames);
    for (unsigned i = 0; i < frames; ++i) heard.push_back(out[2 * i]);
    if (!playing) return true;
    ++notifications;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (stream.GetRefillCount() < notifications) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }

  // Steps until the buffer stops by itself; the number of steps taken, or
  // -1 when it still plays after `limit` steps.
  int StepUntilStopped(int limit) {
    for (int i = 1; i <= limit; ++i) {
      if (!Step()) return -2;
      if (!stream.IsPlaying()) return i;
    }
    return -1;
  }

  std::unique_ptr<Device> device;
  CStreamSoundBuffer stream;
  bool created = false;
  unsigned block = 0;
  unsigned frames = 0;
  unsigned notifications = 0;
  std::vector<int16_t> heard;
};

// The values a fake source gives for samples [from, to).
std::vector<int16_t> Span(unsigned from, unsigned to) {
  std::vector<int16_t> v;
  for (unsigned i = from; i < to; ++i) v.push_back(FakeWaveReader::Value(i));
  return v;
}

void Append(std::vector<int16_t>& a, const std::vector<int16_t>& b) { a.insert(a.end(), b.begin(), b.end()); }

// 8000 Hz mono: segments of 1500 samples, a ring of 24000.
constexpr unsigned kRate = 8000;
constexpr unsigned kSegment = 1500;

TEST(StreamSoundBuffer, SegmentsAreThreeSixteenthsOfASecondInWholeBlocks) {
  kelvo_test::OggTone tone;
  tone.channels = 2;
  tone.samples = 4410;
  const std::string ogg = kelvo_test::EncodeOgg(tone);
  sslib2::COggFileReader reader;
  ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
  struct Case {
    bool use3D;
    uint32_t flags;
  } cases[] = {{false, 0x181E8}, {true, 0x181B8}};
  for (const Case& c : cases) {
    StreamRig rig(reader, 44100, c.use3D);
    ASSERT_TRUE(rig.created);
    EXPECT_EQ(rig.stream.GetSegmentSize(), 33076u);
    EXPECT_EQ(rig.stream.GetRingSize(), 529216u);
    EXPECT_EQ(rig.stream.GetBuffer()->Flags(), c.flags);
  }
  FakeWaveReader mono(kRate, 10, 10);
  StreamRig rig(mono, kRate);
  EXPECT_EQ(rig.stream.GetSegmentSize(), kSegment * 2);
}

TEST(StreamSoundBuffer, AShortSoundStopsAfterItsLastDataSegmentHasPlayed) {
  FakeWaveReader reader(kRate, 4000, 4000);
  StreamRig rig(reader, kRate);
  ASSERT_TRUE(rig.created);
  EXPECT_FALSE(rig.stream.IsPlaying());  // the thread waits until played
  ASSERT_TRUE(rig.stream.Play(true));
  unsigned decoded = 0;
  rig.stream.GetCurrentPosition(decoded);
  EXPECT_EQ(decoded, 4000u);  // all of it went into the first fill
  // Three segments hold data: it stops when the cursor leaves the third.
  EXPECT_EQ(rig.StepUntilStopped(10), 3);
  std::vector<int16_t> expected = Span(0, 4000);
  expected.resize(3 * kSegment, 0);
  EXPECT_EQ(rig.heard, expected);
  rig.Step();
  EXPECT_EQ(rig.heard.back(), 0);
}

TEST(StreamSoundBuffer, LoopCountTwoPlaysTheRangeThreeTimesThenTheTail) {
  FakeWaveReader reader(kRate, 5000, 5000);
  reader.SetLoopStart(1000);
  reader.SetLoopEnd(3000);
  reader.SetLoopCount(2);
  StreamRig rig(reader, kRate);
  ASSERT_TRUE(rig.stream.Play(true));
  EXPECT_EQ(rig.StepUntilStopped(20), 6);
  std::vector<int16_t> expected = Span(0, 3000);
  Append(expected, Span(1000, 3000));
  Append(expected, Span(1000, 3000));
  Append(expected, Span(3000, 5000));
  EXPECT_EQ(rig.heard, expected);
}

TEST(StreamSoundBuffer, AnEndlessLoopRunsPastTheRingAndLoopSettingsApplyAtRewind) {
  FakeWaveReader reader(kRate, 8000, 8000);
  reader.SetLoopStart(2000);
  reader.SetLoopCount(-1);
  StreamRig rig(reader, kRate);
  ASSERT_TRUE(rig.stream.Play(true));
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(rig.Step());  // 60000 samples, 2.5 rings
  EXPECT_TRUE(rig.stream.IsPlaying());
  std::vector<int16_t> expected = Span(0, 8000);
  while (expected.size() < rig.heard.size()) Append(expected, Span(2000, 8000));
  expected.resize(rig.heard.size());
  EXPECT_EQ(rig.heard, expected);

  // A changed loop count is taken at the next rewinding play.
  reader.SetLoopCount(0);
  rig.heard.clear();
  ASSERT_TRUE(rig.stream.Play(true));
  EXPECT_EQ(rig.StepUntilStopped(20), 6);  // 8000 samples: six segments
  EXPECT_EQ(std::vector<int16_t>(rig.heard.begin(), rig.heard.begin() + 8000), Span(0, 8000));
}

TEST(StreamSoundBuffer, SourcesThatGiveNoMoreData) {
  struct Case {
    const char* what;
    unsigned total, available, loopStart, loopEnd;
    int count;
    unsigned heard;     // samples of data before the silence
    int stopsAfter;     // steps; -1: plays silence on and on
  } cases[] = {
      // The announced length is never reached: it stops all the same.
      {"cut short", 10000, 4000, 0, 10000, 0, 4000, 3},
      // Looping over what there is.
      {"cut short, looping", 10000, 4000, 0, 10000, -1, 4000, -1},
      // The loop start lies at the end of the data: nothing to loop.
      {"loop over nothing", 10000, 4000, 4000, 10000, -1, 4000, 3},
      // The loop start cannot be reached at all.
      {"loop start beyond", 10000, 4000, 6000, 10000, -1, 4000, 3},
      // An endless loop over an empty range plays silence, not stopped.
      {"empty range", 5000, 5000, 3000, 2000, -1, 2000, -1},
  };
  for (const Case& c : cases) {
    FakeWaveReader reader(kRate, c.total, c.available);
    reader.SetLoopStart(c.loopStart);
    reader.SetLoopEnd(c.loopEnd);
    reader.SetLoopCount(c.count);
    StreamRig rig(reader, kRate);
    ASSERT_TRUE(rig.stream.Play(true)) << c.what;
    const int stopped = rig.StepUntilStopped(24);
    ASSERT_NE(stopped, -2) << c.what << ": the refill thread did not answer";
    EXPECT_EQ(stopped, c.stopsAfter) << c.what;
    std::vector<int16_t> expected = Span(0, c.heard);
    if (std::string(c.what) == "cut short, looping") {
      while (expected.size() < rig.heard.size()) Append(expected, Span(0, 4000));
    }
    expected.resize(rig.heard.size(), 0);
    EXPECT_EQ(rig.heard, expected) << c.what;
  }
}

TEST(StreamSoundBuffer, StopAndResumeKeepTheRingRewindRestarts) {
  FakeWaveReader reader(kRate, 30000, 30000);
  StreamRig rig(reader, kRate);
  ASSERT_TRUE(rig.stream.Play(true));
  rig.Step();
  rig.Step();
  ASSERT_TRUE(rig.stream.Stop());
  EXPECT_FALSE(rig.stream.IsPlaying());
  const unsigned readsWhenStopped = reader.reads_;
  rig.Step();  // stopped: silence, nothing refilled
  EXPECT_EQ(reader.reads_, readsWhenStopped);
  ASSERT_TRUE(rig.stream.Play(false));
  rig.Step();
  ASSERT_TRUE(rig.stream.Play(true));
  rig.Step();
  std::vector<int16_t> expected = Span(0, 3000);
  expected.resize(4500, 0);
  Append(expected, Span(3000, 4500));
  Append(expected, Span(0, 1500));
  EXPECT_EQ(rig.heard, expected);
}

TEST(StreamSoundBuffer, VolumePanFrequencyAndPositionPassThrough) {
  FakeWaveReader reader(kRate, 30000, 30000);
  StreamRig rig(reader, kRate);
  EXPECT_TRUE(rig.stream.SetVolumeLinear(-5000));
  long volume = 0;
  EXPECT_TRUE(rig.stream.GetVolume(volume));
  EXPECT_EQ(volume, -1506);
  EXPECT_TRUE(rig.stream.SetPan(-300));
  long pan = 0;
  EXPECT_TRUE(rig.stream.GetPan(pan));
  EXPECT_EQ(pan, -300);
  EXPECT_TRUE(rig.stream.SetFrequency(11025));
  unsigned hz = 0;
  EXPECT_TRUE(rig.stream.GetFrequency(hz));
  EXPECT_EQ(hz, 11025u);
  // The position is the decoder's, in samples.
  ASSERT_TRUE(rig.stream.SetCurrentPosition(2 * 7000));
  unsigned pos = 0;
  rig.stream.GetCurrentPosition(pos);
  EXPECT_EQ(pos, 7000u);
  EXPECT_FALSE(rig.stream.SetCurrentPosition(2 * 40000));

  CStreamSoundBuffer unmade(false);
  EXPECT_FALSE(unmade.Play(true));
  EXPECT_FALSE(unmade.SetVolume(0));
  EXPECT_FALSE(unmade.IsPlaying());
  EXPECT_FALSE(unmade.Create(nullptr, &reader, 0));
  EXPECT_FALSE(unmade.Create(rig.device.get(), nullptr, 0));
}

TEST(StreamSoundBuffer, DestroyingAPlayingBufferEndsItsThread) {
  auto device = Device::CreateManual(kRate, 256);
  for (int i = 0; i < 20; ++i) {
    FakeWaveReader reader(kRate, 100000, 100000);
    reader.SetLoopCount(-1);
    auto stream = std::make_unique<CStreamSoundBuffer>(false);
    ASSERT_TRUE(stream->Create(device.get(), &reader, platform::sound::kThreadPriorityAboveNormal));
    ASSERT_TRUE(stream->Play(true));
    // Notifications on their way while the buffer goes.
    device->Render(nullptr, kSegment * (i % 4));
    stream.reset();
  }
  // Made but never played: the sleeping thread ends too.
  FakeWaveReader reader(kRate, 100, 100);
  CStreamSoundBuffer idle(true);
  ASSERT_TRUE(idle.Create(device.get(), &reader, platform::sound::kThreadPriorityAboveNormal));
}

TEST(StreamSoundBuffer, StreamsAnOggFileToItsEnd) {
  kelvo_test::OggTone tone;
  tone.rate = kRate;
  tone.samples = 20000;  // more than the first fill
  const std::string ogg = kelvo_test::EncodeOgg(tone);
  sslib2::COggFileReader reader;
  ASSERT_TRUE(reader.OpenMemory(ogg.data(), ogg.size()));
  StreamRig rig(reader, kRate);
  ASSERT_TRUE(rig.stream.Play(true));
  EXPECT_EQ(rig.StepUntilStopped(30), 14);  // 20000 samples: 13.3 segments
  int loud = 0;
  for (size_t i = 0; i < 19000; ++i) loud += std::abs(rig.heard[i]) > 2000;
  EXPECT_GT(loud, 19000 / 2);
  for (size_t i = 20100; i < rig.heard.size(); ++i) ASSERT_EQ(rig.heard[i], 0) << i;
}

}  // namespace
