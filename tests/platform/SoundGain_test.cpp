/*
 * Checks the gain arithmetic with no device or buffer involved: volumes, pans and 3D placements go
 * in, linear factors come out. The tables pin the ends of each range as well as points between.
 * The 3D tests keep altering one listener and source, so each expectation rests on the settings
 * made before it.
 */
#include "platform/sound/Gain.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::sound;

TEST(SoundGain, VolumeAndPanInHundredthsOfADecibel) {
  struct Case {
    int32_t volume;
    float amplitude;
  } cases[] = {
      {0, 1.0f}, {-600, 0.501f}, {-2000, 0.1f}, {-6000, 0.001f}, {-9999, 1.0e-5f}, {-10000, 0.0f}, {-20000, 0.0f},
      {500, 1.0f},
  };
  // The factor is 10^(volume/2000), so -600 gives about 0.501. At -10000 that formula would still
  // give 1e-5, which the 1e-7 allowance rejects: the bottom of the range has to be real silence.
  for (const Case& c : cases) EXPECT_NEAR(VolumeToAmplitude(c.volume), c.amplitude, 1e-3f * c.amplitude + 1e-7f) << c.volume;

  struct PanCase {
    int32_t pan;
    float left, right;
  } pans[] = {
      {0, 1.0f, 1.0f}, {600, 0.501f, 1.0f}, {-600, 1.0f, 0.501f}, {10000, 0.0f, 1.0f}, {-10000, 1.0f, 0.0f},
  };
  for (const PanCase& c : pans) {
    float l = -1, r = -1;
    PanToGains(c.pan, l, r);
    EXPECT_NEAR(l, c.left, 1e-3f) << c.pan;
    EXPECT_NEAR(r, c.right, 1e-3f) << c.pan;
  }
}

TEST(SoundGain, DistanceFallsOffBeyondTheMinimumUpToTheMaximum) {
  ListenerParams listener;
  Buffer3DParams source;
  source.minDistance = 5.0f;
  source.maxDistance = 40.0f;
  struct Case {
    float z;
    float gain;
  } cases[] = {{0.0f, 1.0f}, {3.0f, 1.0f}, {5.0f, 1.0f}, {10.0f, 0.5f}, {20.0f, 0.25f}, {40.0f, 0.125f}, {400.0f, 0.125f}};
  // The gain is the minimum over the distance, with the distance held between 5 and 40: 5/20 gives
  // 0.25, and 400 counts as 40 and gives 0.125.
  for (const Case& c : cases) {
    source.position = {0.0f, 0.0f, c.z};
    float l, r;
    Spatialize(listener, source, l, r);
    EXPECT_NEAR(l, c.gain, 1e-4f) << c.z;
    EXPECT_NEAR(r, c.gain, 1e-4f) << c.z;
  }
  // A maximum below the minimum (no fog range set yet) never attenuates.
  source.maxDistance = 0.0f;
  source.position = {0.0f, 0.0f, 1000.0f};
  float l, r;
  Spatialize(listener, source, l, r);
  EXPECT_FLOAT_EQ(l, 1.0f);
  EXPECT_FLOAT_EQ(r, 1.0f);
}

TEST(SoundGain, SidesFollowTheListenersOrientation) {
  ListenerParams listener;
  listener.position = {10.0f, 0.0f, 0.0f};
  Buffer3DParams source;
  source.maxDistance = 1.0f;  // no distance fall-off
  source.position = {13.0f, 0.0f, 0.0f};
  float l, r;
  Spatialize(listener, source, l, r);
  EXPECT_NEAR(l, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(r, 1.0f);

  // Facing +x, the same source is straight ahead; facing -z it is on the left.
  listener.front = {1.0f, 0.0f, 0.0f};
  Spatialize(listener, source, l, r);
  EXPECT_FLOAT_EQ(l, 1.0f);
  EXPECT_FLOAT_EQ(r, 1.0f);
  listener.front = {0.0f, 0.0f, -1.0f};
  Spatialize(listener, source, l, r);
  EXPECT_FLOAT_EQ(l, 1.0f);
  EXPECT_NEAR(r, 0.0f, 1e-5f);

  // Head-relative positions ignore where the listener is; disabled 3D is centred.
  source.mode = kMode3DHeadRelative;
  // The listener still faces -z, which would put a negative x on the right, so the expected left
  // shows that its facing is ignored too.
  source.position = {-1.0f, 0.0f, 0.0f};
  Spatialize(listener, source, l, r);
  EXPECT_FLOAT_EQ(l, 1.0f);
  EXPECT_NEAR(r, 0.0f, 1e-5f);
  source.mode = kMode3DDisable;
  Spatialize(listener, source, l, r);
  EXPECT_FLOAT_EQ(l, 1.0f);
  EXPECT_FLOAT_EQ(r, 1.0f);
}

}  // namespace
