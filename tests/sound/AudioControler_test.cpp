/*
 * Drives the sound device start-up at two levels: CDirectSound directly, then CAudioControler,
 * whose Initialize leaves a device and a 3D listener behind. The 3D choice passed to the first
 * Create settles the primary buffer's format and whether a listener exists, and later calls leave
 * both as they were. Null is passed as the first argument throughout.
 */
#include "sound/AudioControler.h"

#include <gtest/gtest.h>

#include "platform/sound/Device.h"
#include "platform/sound/PrimaryBuffer.h"
#include "sound/sslib2/DirectSound.h"

namespace {

using platform::sound::WaveFormat;

// With no primary buffer the result is a default WaveFormat, so a missing buffer shows up as a
// format mismatch in the caller, not as a null dereference.
WaveFormat PrimaryFormat(sslib2::CDirectSound& ds) {
  WaveFormat f;
  if (ds.GetPrimary()) ds.GetPrimary()->GetFormat(f);
  return f;
}

TEST(DirectSound, ThePrimaryFormatFollowsThe3DChoice) {
  struct Case {
    bool use3D;
    uint16_t channels;
    uint32_t bytesPerSecond;
    // At 44100 Hz and 16 bits, mono gives 44100 * 2 = 88200 bytes per second and stereo gives
    // 44100 * 4 = 176400.
    bool listener;
  } cases[] = {{true, 1, 88200, true}, {false, 2, 176400, false}};
  for (const Case& c : cases) {
    sslib2::CDirectSound ds;
    EXPECT_FALSE(ds.CreatePrimaryBuffer(c.use3D));  // no device yet
    ASSERT_TRUE(ds.Create(nullptr, c.use3D));
    const WaveFormat f = PrimaryFormat(ds);
    EXPECT_EQ(f.samplesPerSec, 44100u);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.avgBytesPerSec, c.bytesPerSecond);
    EXPECT_EQ(ds.GetListener() != nullptr, c.listener);
  }
}

TEST(DirectSound, ASecondCreateReplacesOnlyTheDevice) {
  sslib2::CDirectSound ds;
  ASSERT_TRUE(ds.Create(nullptr, true));
  auto* firstPrimary = ds.GetPrimary();
  auto* firstListener = ds.GetListener();
  ASSERT_TRUE(ds.Create(nullptr, false));
  EXPECT_EQ(ds.GetPrimary(), firstPrimary);
  EXPECT_EQ(ds.GetListener(), firstListener);
  // Still mono: the second Create asked for no 3D, which on a fresh object would have given two
  // channels.
  EXPECT_EQ(PrimaryFormat(ds).channels, 1);
}

TEST(AudioControler, InitializeOpensTheDeviceAndResetOnlyClearsTheDistanceMode) {
  CAudioControler audio;
  EXPECT_FALSE(audio.m_IgnoreDistance);
  EXPECT_FALSE(audio.m_DeviceReady);
  EXPECT_TRUE(audio.m_Use3D);
  EXPECT_EQ(audio.GetDevice(), nullptr);
  EXPECT_EQ(audio.GetListener(), nullptr);

  audio.Initialize(nullptr);
  EXPECT_TRUE(audio.m_DeviceReady);
  EXPECT_TRUE(audio.HasDevice());
  EXPECT_NE(audio.GetDevice(), nullptr);
  EXPECT_NE(audio.GetListener(), nullptr);

  audio.m_IgnoreDistance = true;
  auto* device = audio.GetDevice();
  audio.Reset();
  EXPECT_FALSE(audio.m_IgnoreDistance);
  EXPECT_TRUE(audio.m_DeviceReady);
  EXPECT_TRUE(audio.m_Use3D);
  EXPECT_EQ(audio.GetDevice(), device);
}

TEST(AudioControler, TestsCanRunItOnAManualDevice) {
  platform::sound::Device::UseManualDevices(true);
  CAudioControler audio;
  audio.Initialize(nullptr);
  // The switch is static, so it goes back off before the first ASSERT; a failed ASSERT leaves the
  // test at once and would keep later tests on manual devices.
  platform::sound::Device::UseManualDevices(false);
  ASSERT_TRUE(audio.m_DeviceReady);
  EXPECT_TRUE(audio.GetDevice()->IsManual());
}

}  // namespace
