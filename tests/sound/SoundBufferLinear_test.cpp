/*
 * Checks the conversion between linear settings and the logarithmic volume and pan units of
 * CSoundBuffer, first through its static functions, then through a real buffer on a manual device.
 * Both scales are clamped, and rounding makes a round trip slightly inexact.
 */
#include <gtest/gtest.h>

#include "platform/sound/Device.h"
#include "sound/sslib2/StaticSoundBuffer.h"
#include "tests/sound/support/FakeWaveReader.h"

namespace {

using sslib2::CSoundBuffer;

TEST(SoundBufferLinear, VolumeScale) {
  struct Case {
    int linear;
    // The figures match 5000 * log10((10000 + linear) / 10000), rounded down: -5000 gives
    // -1505.15, hence -1506. Positive input yields 0, and results stop at -10000.
    long hundredths;
  } cases[] = {
      {0, 0},           {10000, 0},          {1, 0},          {-1, -1},          {-5000, -1506},
      {-9000, -5000},   {-9999, -10000},     {-10000, -10000}, {-20000, -10000},
  };
  for (const Case& c : cases) EXPECT_EQ(CSoundBuffer::LinearToVolume(c.linear), c.hundredths) << c.linear;
  struct Back {
    long hundredths;
    int linear;
  } back[] = {{0, 0}, {500, 0}, {-10000, -10000}, {-12000, -10000}, {-1506, -5002}, {-1, -5}};
  for (const Back& b : back) EXPECT_EQ(CSoundBuffer::VolumeToLinear(b.hundredths), b.linear) << b.hundredths;
}

TEST(SoundBufferLinear, PanScale) {
  struct Case {
    int linear;
    // Mirrors the volume curve around 0, rounding away from it on both sides.
    long pan;
  } cases[] = {
      {0, 0},          {5000, 1506},     {-5000, -1506},   {1, 1},           {9999, 10000},
      {10000, 10000},  {25000, 10000},   {-10000, -10000}, {-25000, -10000},
  };
  for (const Case& c : cases) EXPECT_EQ(CSoundBuffer::LinearToPan(c.linear), c.pan) << c.linear;
  struct Back {
    long pan;
    // The way back rounds down on both sides, so 1506 gives 5001 but -1506 gives -5002.
    int linear;
  } back[] = {{0, 0}, {1506, 5001}, {-1506, -5002}, {10000, 10000}, {-10000, -10000}};
  for (const Back& b : back) EXPECT_EQ(CSoundBuffer::PanToLinear(b.pan), b.linear) << b.pan;
}

TEST(SoundBufferLinear, TheLinearOperationsGoThroughTheBuffer) {
  // Declared before the buffers, so it is destroyed after them.
  auto device = platform::sound::Device::CreateManual(8000);
  kelvo_test::FakeWaveReader reader(8000, 100, 100);
  sslib2::CStaticSoundBuffer buffer(false);
  int linear = 1;
  EXPECT_FALSE(buffer.SetVolumeLinear(-5000));  // no buffer yet
  EXPECT_FALSE(buffer.GetVolumeLinear(linear));
  ASSERT_TRUE(buffer.Create(device.get(), &reader));

  long raw = 0;
  ASSERT_TRUE(buffer.SetVolumeLinear(-5000));
  buffer.GetVolume(raw);
  EXPECT_EQ(raw, -1506);
  ASSERT_TRUE(buffer.GetVolumeLinear(linear));
  // -5000 is stored as -1506, which converts back to -5002, hence the tolerance.
  EXPECT_NEAR(linear, -5000, 10);
  ASSERT_TRUE(buffer.SetPanLinear(5000));
  buffer.GetPan(raw);
  EXPECT_EQ(raw, 1506);
  ASSERT_TRUE(buffer.GetPanLinear(linear));
  EXPECT_NEAR(linear, 5000, 10);
  ASSERT_TRUE(buffer.SetPanLinear(-5000));
  ASSERT_TRUE(buffer.GetPanLinear(linear));
  EXPECT_NEAR(linear, -5000, 10);

  // A 3D buffer has no pan control: the pan operations fail.
  sslib2::CStaticSoundBuffer placed(true);
  ASSERT_TRUE(placed.Create(device.get(), &reader));
  EXPECT_FALSE(placed.SetPanLinear(5000));
  EXPECT_FALSE(placed.GetPanLinear(linear));
  // Volume control remains available on the 3D buffer.
  EXPECT_TRUE(placed.SetVolumeLinear(0));
}

}  // namespace
