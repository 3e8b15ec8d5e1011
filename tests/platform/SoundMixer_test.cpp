/*
 * Drives the mixer from outside: sound buffers are filled through Lock and Unlock, played, and the
 * mixed stereo frames compared with exact values. Nearly all tests use a manual device, where time
 * passes only when Render is called, so cursor positions, notifications and samples can be worked
 * out by frame count. Buffers are mostly made at the device's own rate so that one output frame
 * uses up one source frame. The last test instead lets the system's audio callback do the mixing
 * and waits on an event.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sound/Device.h"
#include "platform/sound/Event.h"
#include "platform/sound/Listener.h"
#include "platform/sound/PrimaryBuffer.h"
#include "platform/sound/SoundBuffer.h"

namespace {

using namespace platform::sound;

// Derives the dependent fields so that they agree: 2 channels of 16 bits at 44100 give a block of
// 4 bytes and 176400 bytes per second. Tests that need a bad format spoil a field afterwards.
WaveFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits = 16) {
  WaveFormat f;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

// Pan and 3D control are kept in separate sets because a buffer asking for both is refused.
constexpr uint32_t k2D = kBufferCtrlVolume | kBufferCtrlPan | kBufferCtrlFrequency;
constexpr uint32_t k3D = kBufferCtrlVolume | kBufferCtrl3D | kBufferCtrlFrequency;

// A buffer of 16-bit samples (interleaved when stereo) at the device's rate.
std::unique_ptr<SoundBuffer> MakeBuffer(Device& device, const std::vector<int16_t>& samples, uint16_t channels,
                                        uint32_t flags) {
  const WaveFormat f = Pcm(channels, device.OutputRate());
  BufferDesc desc{flags, static_cast<uint32_t>(samples.size() * 2), &f};
  auto b = device.CreateSoundBuffer(desc);
  if (!b) return b;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // A lock of the whole ring from offset 0 does not wrap, so all the data belongs in the first
  // part and the second needs no copy.
  EXPECT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2, kLockEntireBuffer));
  std::memcpy(p1, samples.data(), n1);
  EXPECT_TRUE(b->Unlock(p1, n1, p2, n2));
  return b;
}

// The output is interleaved, with frame i at 2 * i (left) and 2 * i + 1 (right). It is filled with
// -1 first, so frames the mixer leaves unwritten are not mistaken for silence.
std::vector<int16_t> Render(Device& device, uint32_t frames) {
  std::vector<int16_t> out(frames * 2, -1);
  device.Render(out.data(), frames);
  return out;
}

// Each sample's value tells which frame it came from, and starting at 1 keeps 0 free to mean
// silence.
std::vector<int16_t> Ramp(int count, int first = 1) {
  std::vector<int16_t> v(count);
  for (int i = 0; i < count; ++i) v[i] = static_cast<int16_t>(first + i);
  return v;
}

uint32_t Status(SoundBuffer& b) {
  uint32_t s = 0;
  b.GetStatus(s);
  return s;
}

TEST(SoundMixer, PlaysOnceThenStopsWithSilenceAfter) {
  auto device = Device::CreateManual(8000);
  auto b = MakeBuffer(*device, Ramp(100), 1, k2D);
  ASSERT_TRUE(b);
  EXPECT_EQ(Status(*b), 0u);
  EXPECT_TRUE(b->Play(0));
  EXPECT_EQ(Status(*b), kStatusPlaying);
  auto out = Render(*device, 150);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(out[2 * i], i + 1) << i;
    ASSERT_EQ(out[2 * i + 1], i + 1) << i;
  }
  for (int i = 100; i < 150; ++i) ASSERT_EQ(out[2 * i], 0) << i;
  EXPECT_EQ(Status(*b), 0u);
  // The 99 must be overwritten: a buffer that has played to its end goes back to position 0.
  uint32_t play = 99;
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
}

TEST(SoundMixer, LoopsAndStopsAndResumesWhereItStopped) {
  auto device = Device::CreateManual(8000);
  auto b = MakeBuffer(*device, Ramp(10), 1, k2D);
  b->Play(kPlayLooping);
  EXPECT_EQ(Status(*b), kStatusPlaying | kStatusLooping);
  auto out = Render(*device, 25);
  // 25 frames are two and a half passes over the 10-frame ring, which leaves the cursor at frame
  // 5.
  for (int i = 0; i < 25; ++i) ASSERT_EQ(out[2 * i], i % 10 + 1) << i;
  b->Stop();
  uint32_t play = 0, write = 0;
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 10u);  // frame 5, two bytes each
  EXPECT_EQ(write, play);
  out = Render(*device, 5);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(out[2 * i], 0);
  // Play does not rewind. It carries on from frame 5, whose sample is 6, and out[4] is the left
  // side two frames later, 8.
  b->Play(0);
  out = Render(*device, 3);
  EXPECT_EQ(out[0], 6);
  EXPECT_EQ(out[4], 8);
}

TEST(SoundMixer, VolumePanAndFrequency) {
  auto device = Device::CreateManual(8000);
  auto b = MakeBuffer(*device, std::vector<int16_t>(400, 10000), 1, k2D);
  ASSERT_TRUE(b->SetVolume(-600));
  ASSERT_TRUE(b->SetPan(10000));
  EXPECT_FALSE(b->SetVolume(1));
  EXPECT_FALSE(b->SetPan(-10001));
  b->Play(0);
  // The two settings multiply: -600 scales 10000 by about 0.501 to 5012, and the full right pan
  // leaves that side untouched.
  auto out = Render(*device, 10);
  EXPECT_EQ(out[0], 0);                // left silenced by the pan
  EXPECT_NEAR(out[1], 5012, 2);        // -6 dB
  // Twice the frequency runs through the data twice as fast.
  ASSERT_TRUE(b->SetFrequency(16000));
  uint32_t hz = 0;
  b->GetFrequency(hz);
  EXPECT_EQ(hz, 16000u);
  // 100 output frames at 16000 over 8000 use up 200 source frames. With the 10 played before, the
  // cursor is at frame 210, byte 420, still short of the 400-frame end.
  Render(*device, 100);
  uint32_t play = 0;
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, (10 + 200) * 2u);
  // 0 restores the format's rate; out-of-range rates are refused.
  EXPECT_TRUE(b->SetFrequency(0));
  b->GetFrequency(hz);
  EXPECT_EQ(hz, 8000u);
  EXPECT_FALSE(b->SetFrequency(99));
  EXPECT_FALSE(b->SetFrequency(200001));
}

TEST(SoundMixer, NotificationsFireInOrderWhenTheCursorReachesThem) {
  auto device = Device::CreateManual(8000, 64);
  auto b = MakeBuffer(*device, std::vector<int16_t>(100, 1), 1, k2D | kBufferCtrlPositionNotify);
  // Auto-reset events let fired() clear what it reports, so each string shows only what was
  // reached since the call before.
  Event e[4] = {Event(false), Event(false), Event(false), Event(false)};
  // Given out of order; byte offsets, frames 10, 30, 60 and 99.
  NotifyPosition positions[4] = {{120, &e[2]}, {20, &e[0]}, {198, &e[3]}, {60, &e[1]}};
  ASSERT_TRUE(b->SetNotificationPositions(positions, 4));
  auto fired = [&] {
    std::string s;
    for (int i = 0; i < 4; ++i) s += e[i].Wait(0) ? '1' : '0';
    return s;
  };
  b->Play(kPlayLooping);
  // With no output array the mixer still moves the cursors and sets the events, which is all this
  // test needs.
  device->Render(nullptr, 9);
  EXPECT_EQ(fired(), "0000");
  device->Render(nullptr, 1);  // reaches frame 10
  EXPECT_EQ(fired(), "1000");
  device->Render(nullptr, 50);  // frames 30 and 60
  EXPECT_EQ(fired(), "0110");
  device->Render(nullptr, 60);  // past 99, wraps to 20: the last, then the first again
  EXPECT_EQ(fired(), "1001");
  // More than the whole ring in one step fires each position once.
  device->Render(nullptr, 250);
  EXPECT_EQ(fired(), "1111");

  // Positions change only while stopped and must lie inside the buffer.
  EXPECT_FALSE(b->SetNotificationPositions(positions, 4));
  b->Stop();
  // The buffer holds 200 bytes, so 200 is the first offset past the end, while 198, the last
  // frame, was accepted above.
  NotifyPosition outside{200, &e[0]};
  EXPECT_FALSE(b->SetNotificationPositions(&outside, 1));
  // This buffer has never played, so the refusal comes from the missing position-notify control.
  auto plain = MakeBuffer(*device, std::vector<int16_t>(100, 1), 1, k2D);
  EXPECT_FALSE(plain->SetNotificationPositions(positions, 4));
}

TEST(SoundMixer, ANonLoopingBufferFiresWhatItPassesBeforeItStops) {
  auto device = Device::CreateManual(8000);
  auto b = MakeBuffer(*device, std::vector<int16_t>(100, 1), 1, kBufferCtrlPositionNotify);
  Event early(false), last(false);
  NotifyPosition positions[2] = {{100, &early}, {198, &last}};
  b->SetNotificationPositions(positions, 2);
  b->Play(0);
  // One step asks for far more than the 100 frames there are, so both positions and the end fall
  // within it. The position on the very last frame must still fire.
  device->Render(nullptr, 500);
  EXPECT_TRUE(early.Wait(0));
  EXPECT_TRUE(last.Wait(0));
  EXPECT_EQ(Status(*b), 0u);
}

TEST(SoundMixer, LocksSplitAtTheEndAndLandAtUnlock) {
  auto device = Device::CreateManual(8000);
  auto b = MakeBuffer(*device, std::vector<int16_t>(10, 0), 1, k2D);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The ring is 20 bytes long: 8 bytes from offset 16 give 4 up to the end and 4 more from the
  // start, that is frames 8 and 9, then 0 and 1.
  ASSERT_TRUE(b->Lock(16, 8, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(n2, 4u);
  // One lock at a time; a wrapping lock needs somewhere to put the second part.
  void* q = nullptr;
  uint32_t m = 0;
  EXPECT_FALSE(b->Lock(0, 2, &q, &m, nullptr, nullptr, 0));
  const int16_t a[2] = {7, 8}, c[2] = {1, 2};
  std::memcpy(p1, a, 4);
  std::memcpy(p2, c, 4);
  ASSERT_TRUE(b->Unlock(p1, n1, p2, n2));
  // The earlier lock has been released, so this one fails only because it would wrap and has no
  // pointers for the second part.
  EXPECT_FALSE(b->Lock(16, 8, &q, &m, nullptr, nullptr, 0));
  EXPECT_FALSE(b->Lock(20, 2, &q, &m, nullptr, nullptr, 0));  // outside
  b->Play(0);
  auto out = Render(*device, 10);
  const int expected[10] = {1, 2, 0, 0, 0, 0, 0, 0, 7, 8};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
}

TEST(SoundMixer, TheWriteCursorRunsOneBlockAhead) {
  auto device = Device::CreateManual(8000, 16);
  auto b = MakeBuffer(*device, std::vector<int16_t>(100, 0), 1, k2D);
  b->Play(kPlayLooping);
  // Play stands at frame 90, byte 180. One block of 16 frames is 32 bytes, so the write cursor
  // wraps from 212 to 12.
  device->Render(nullptr, 90);
  uint32_t play = 0, write = 0;
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 180u);
  EXPECT_EQ(write, (180u + 32u) % 200u);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The lock starts at byte 12 and ends at 32, so it does not wrap and the second part is empty.
  ASSERT_TRUE(b->Lock(0, 20, &p1, &n1, &p2, &n2, kLockFromWriteCursor));
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 0u);
  b->Unlock(p1, n1, p2, n2);
}

TEST(SoundMixer, DuplicatesShareDataAndOutliveTheOriginal) {
  auto device = Device::CreateManual(8000);
  auto original = MakeBuffer(*device, Ramp(20), 1, k2D);
  original->SetVolume(-600);
  auto copy = device->DuplicateSoundBuffer(*original);
  ASSERT_TRUE(copy);
  int32_t v = 0;
  copy->GetVolume(v);
  EXPECT_EQ(v, -600);
  // The copy took over the volume when it was made but can change it afterwards. Full volume is
  // needed here for the ramp to come out unscaled.
  copy->SetVolume(0);
  // The samples must stay alive for as long as any buffer sharing them does, so the copy still
  // plays the whole ramp.
  original.reset();
  copy->Play(0);
  auto out = Render(*device, 20);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(out[2 * i], i + 1);
  // A buffer of another device cannot be duplicated here.
  auto other = Device::CreateManual(8000);
  EXPECT_FALSE(other->DuplicateSoundBuffer(*copy));
}

TEST(SoundMixer, ThreeDimensionalSettingsWaitForTheCommit) {
  auto device = Device::CreateManual(8000);
  auto primary = device->CreatePrimaryBuffer(kBufferPrimary | kBufferCtrl3D);
  ASSERT_TRUE(primary);
  Listener* listener = primary->GetListener();
  ASSERT_TRUE(listener);
  // A stereo sound with 3D control is mixed down, not refused.
  std::vector<int16_t> stereo;
  for (int i = 0; i < 200; ++i) {
    stereo.push_back(8000);
    stereo.push_back(4000);
  }
  auto b = MakeBuffer(*device, stereo, 2, k3D);
  ASSERT_TRUE(b);
  Buffer3D* b3 = b->Get3D();
  ASSERT_TRUE(b3);
  EXPECT_FALSE(b->SetPan(0));
  b->Play(kPlayLooping);
  // Both sides carry the average of the two channels, (8000 + 4000) / 2 = 6000, as the source has
  // not been moved to either side yet.
  auto out = Render(*device, 4);
  EXPECT_EQ(out[0], 6000);
  EXPECT_EQ(out[1], 6000);

  // A deferred setting can be read back at once, although the mixer goes on using the old one
  // until the listener commits. The maximum distance of 1 keeps fall-off out, so the right side
  // later keeps its full 6000.
  ASSERT_TRUE(b3->SetPosition({1.0f, 0.0f, 0.0f}, kApplyDeferred));
  ASSERT_TRUE(b3->SetMaxDistance(1.0f, kApplyDeferred));
  Vector3 seen;
  b3->GetPosition(seen);
  EXPECT_EQ(seen, (Vector3{1.0f, 0.0f, 0.0f}));
  out = Render(*device, 4);
  EXPECT_EQ(out[0], 6000);  // not in effect yet
  listener->CommitDeferredSettings();
  out = Render(*device, 4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 6000);

  // Turning the listener round puts the source on the other side.
  listener->SetOrientation({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, kApplyImmediate);
  out = Render(*device, 4);
  EXPECT_EQ(out[0], 6000);
  EXPECT_EQ(out[1], 0);

  // With 3D processing off the buffer plays as it is.
  b3->SetMode(kMode3DDisable, kApplyImmediate);
  out = Render(*device, 4);
  EXPECT_EQ(out[0], 8000);
  EXPECT_EQ(out[1], 4000);
}

TEST(SoundMixer, OutputStaysStereoWithAMonoPrimaryFormat) {
  auto device = Device::CreateManual(8000);
  auto primary = device->CreatePrimaryBuffer(kBufferPrimary | kBufferCtrl3D);
  // The primary format is stored and read back as given, but Render still writes two samples per
  // frame, so a pan to the left remains audible as such.
  ASSERT_TRUE(primary->SetFormat(Pcm(1, 44100)));
  WaveFormat f;
  primary->GetFormat(f);
  EXPECT_EQ(f.channels, 1);
  EXPECT_EQ(f.avgBytesPerSec, 88200u);
  auto b = MakeBuffer(*device, std::vector<int16_t>(10, 1000), 1, k2D);
  b->SetPan(-10000);
  b->Play(0);
  auto out = Render(*device, 1);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], 0);
}

TEST(SoundMixer, RefusesWhatItCannotPlay) {
  auto device = Device::CreateManual(8000);
  const WaveFormat good = Pcm(1, 22050);
  WaveFormat fiveChannels = Pcm(1, 22050);
  fiveChannels.channels = 5;
  WaveFormat badAlign = Pcm(2, 22050);
  badAlign.blockAlign = 3;
  WaveFormat tooFast = Pcm(1, 400000);
  WaveFormat float32 = Pcm(1, 22050, 32);
  WaveFormat compressed = good;
  compressed.formatTag = 2;
  struct Case {
    const char* what;
    BufferDesc desc;
  } cases[] = {
      {"no format", {k2D, 100, nullptr}},
      {"five channels", {k2D, 100, &fiveChannels}},
      {"wrong block align", {k2D, 100, &badAlign}},
      {"rate too high", {k2D, 100, &tooFast}},
      {"32-bit samples", {k2D, 100, &float32}},
      {"not PCM", {k2D, 100, &compressed}},
      {"too small", {k2D, 2, &good}},
      {"too large", {k2D, kBufferSizeMax + 1, &good}},
      {"pan and 3D", {k2D | kBufferCtrl3D, 100, &good}},
      {"primary flag", {kBufferPrimary, 100, &good}},
  };
  for (const Case& c : cases) EXPECT_FALSE(device->CreateSoundBuffer(c.desc)) << c.what;
  // The same flags, size and format without the faults are accepted, so the refusals above are not
  // due to the values the cases share.
  BufferDesc ok{k2D, 100, &good};
  auto b = device->CreateSoundBuffer(ok);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->SetCurrentPosition(100));
  // No control, no setting.
  BufferDesc bare{0, 100, &good};
  // Even values that would change nothing are refused when the buffer was created without the
  // matching control.
  auto plain = device->CreateSoundBuffer(bare);
  EXPECT_FALSE(plain->SetVolume(0));
  EXPECT_FALSE(plain->SetPan(0));
  EXPECT_FALSE(plain->SetFrequency(0));
  EXPECT_EQ(plain->Get3D(), nullptr);
  EXPECT_FALSE(device->CreatePrimaryBuffer(0));
  // A primary buffer without 3D control is valid but has no listener, so callers must check for
  // null.
  auto primary2D = device->CreatePrimaryBuffer(kBufferPrimary);
  EXPECT_EQ(primary2D->GetListener(), nullptr);
}

TEST(SoundMixer, EightBitSamplesAreCentredOn128) {
  auto device = Device::CreateManual(8000);
  const WaveFormat f = Pcm(1, 8000, 8);
  BufferDesc desc{k2D, 4, &f};
  auto b = device->CreateSoundBuffer(desc);
  void* p = nullptr;
  uint32_t n = 0;
  ASSERT_TRUE(b->Lock(0, 4, &p, &n, nullptr, nullptr, 0));
  const uint8_t bytes[4] = {128, 192, 64, 128};
  // Each byte becomes (value - 128) * 256, so 192 gives 16384 and 64 gives -16384. The fifth
  // output frame lies past the end and is silent.
  std::memcpy(p, bytes, 4);
  b->Unlock(p, n, nullptr, 0);
  b->Play(0);
  auto out = Render(*device, 5);
  const int expected[5] = {0, 16384, -16384, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[2 * i], expected[i]) << i;
}

TEST(SoundMixer, TheSystemOutputMixesInTheAudioCallback) {
  // Under SDL's dummy audio driver the callback runs in real time.
  auto device = Device::Create();
  ASSERT_TRUE(device) << "no audio output";
  EXPECT_FALSE(device->IsManual());
  EXPECT_TRUE(device->SetCooperativeLevel(nullptr, kLevelPriority));
  EXPECT_FALSE(device->SetCooperativeLevel(nullptr, 0));
  const WaveFormat f = Pcm(2, 44100);
  BufferDesc desc{k2D | kBufferCtrlPositionNotify, 44100 * 4, &f};
  auto b = device->CreateSoundBuffer(desc);
  Event reached(false);
  NotifyPosition pos{4410 * 4, &reached};  // 0.1 s in
  b->SetNotificationPositions(&pos, 1);
  b->Play(kPlayLooping);
  EXPECT_TRUE(reached.Wait(30000));  // a loaded machine runs the callback late
  // The buffer is still looping and holds a pointer to the event. The event is declared later and
  // would be destroyed first at the end of the scope, so the buffer is released here, ahead of its
  // device.
  b.reset();
  device.reset();

  // Tests can ask for manual devices from the same call.
  Device::UseManualDevices(true);
  auto manual = Device::Create();
  // The switch is shared by the whole process. It is turned back before the assertion, which
  // returns early on failure and would otherwise leave later tests with manual devices.
  Device::UseManualDevices(false);
  ASSERT_TRUE(manual);
  EXPECT_TRUE(manual->IsManual());
}

}  // namespace
