/*
 * Steps a CTilt one Update at a time and checks its state, amplitude and offsets against values
 * worked out by hand. The fixture swaps the random source for a scripted one and puts the old one
 * back afterwards. Each jump takes two draws, so the draw count tells how many jumps happened. A
 * timed shake is OBJECT_ENDING until its time runs out, while an untimed one stays OBJECT_ALIVE
 * and jumps at a fixed spacing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "render/Tilt.h"

namespace {

// Draws that alternate between 1 and 0, so that every jump puts y at
// +amplitude/2 and x at -amplitude/2; counts the draws.
struct ScriptedDraws {
  static size_t& Count() {
    static size_t count = 0;
    return count;
  }
  static double Next() { return (Count()++ % 2 == 0) ? 1.0 : 0.0; }
};

class TiltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An even count makes the next draw 1, which is the one y receives. A count left odd would
    // swap the signs of both offsets.
    ScriptedDraws::Count() = 0;
    previous_ = SetTiltRandomSource(ScriptedDraws::Next);
  }
  void TearDown() override { SetTiltRandomSource(previous_); }

  TiltRandomSource previous_ = nullptr;
};

TEST_F(TiltTest, TimedShakeFadesLinearlyToNothing) {
  // "SFX.Raster.Tilt.Start" with 8 and one second, fade on.
  CTilt tilt;
  tilt.Start(8.0f, 60, true, 1);
  EXPECT_EQ(tilt.GetState(), OBJECT_ENDING);
  for (int frame = 1; frame < 60; ++frame) {
    tilt.Update();
    ASSERT_EQ(tilt.GetState(), OBJECT_ENDING) << frame;
    const float amplitude = 8.0f * static_cast<float>(60 - frame) / 60.0f;
    EXPECT_NEAR(tilt.m_Amplitude, amplitude, 1e-5f) << frame;
    EXPECT_NEAR(tilt.m_OffsetY, amplitude / 2, 1e-5f) << frame;
    EXPECT_NEAR(tilt.m_OffsetX, -amplitude / 2, 1e-5f) << frame;
  }
  EXPECT_EQ(ScriptedDraws::Count(), 59u * 2);
  tilt.Update();
  EXPECT_EQ(tilt.GetState(), OBJECT_DEAD);
  EXPECT_FLOAT_EQ(tilt.m_BaseAmplitude, 8.0f);
}

TEST_F(TiltTest, IntervalSpacesTheJumpsOfATimedShake) {
  struct Case {
    int32_t interval;
    int32_t expectedJumps;  // over ages 0 to 11
  };
  // Interval 3 jumps at ages 0, 3, 6 and 9, interval 5 at 0, 5 and 10. Zero and negative intervals
  // jump on every update.
  const Case cases[] = {{1, 12}, {3, 4}, {5, 3}, {0, 12}, {-2, 12}};
  for (const Case& c : cases) {
    ScriptedDraws::Count() = 0;
    CTilt tilt;
    tilt.Start(4.0f, 100, false, c.interval);
    for (int i = 0; i < 12; ++i) {
      tilt.Update();
      EXPECT_FLOAT_EQ(tilt.m_Amplitude, 4.0f);  // no fade: always the base amplitude
    }
    EXPECT_EQ(ScriptedDraws::Count(), static_cast<size_t>(c.expectedJumps) * 2) << "interval " << c.interval;
  }
}

TEST_F(TiltTest, UntimedShakeJumpsEvery24FramesAndDecaysBetween) {
  CTilt tilt;
  tilt.Start(10.0f, 0, true, 1);  // the camera jiggle's start
  EXPECT_EQ(tilt.GetState(), OBJECT_ALIVE);
  tilt.Update();  // age 0: a jump
  EXPECT_FLOAT_EQ(tilt.m_OffsetY, 5.0f);
  EXPECT_FLOAT_EQ(tilt.m_OffsetX, -5.0f);
  tilt.Update();
  EXPECT_FLOAT_EQ(tilt.m_OffsetY, 5.0f * 0.95f);
  for (int age = 2; age < 24; ++age) tilt.Update();
  // Ages 1 to 23 each multiply by 0.95 without a new draw: 5 x 0.95^23 is about 1.54.
  EXPECT_NEAR(tilt.m_OffsetY, 5.0f * std::pow(0.95f, 23.0f), 1e-4f);
  EXPECT_EQ(ScriptedDraws::Count(), 2u);
  tilt.Update();  // age 24
  EXPECT_FLOAT_EQ(tilt.m_OffsetY, 5.0f);
  EXPECT_EQ(ScriptedDraws::Count(), 4u);
  EXPECT_EQ(tilt.GetState(), OBJECT_ALIVE);
}

TEST_F(TiltTest, ResetTiltEndsATimedShakeButKeepsTheAmplitude) {
  CTilt tilt;
  tilt.Start(6.0f, 30, true, 1);
  tilt.Update();
  tilt.ResetTilt();
  EXPECT_EQ(tilt.GetState(), OBJECT_ALIVE);
  // The next update brings the age to 0, which is a jump, so the offset is again half the
  // amplitude.
  EXPECT_EQ(tilt.m_Age, -1);
  EXPECT_FLOAT_EQ(tilt.m_BaseAmplitude, 6.0f);
  tilt.Update();  // alive again: the untimed rule with the base amplitude
  EXPECT_FLOAT_EQ(tilt.m_Amplitude, 6.0f);
  EXPECT_FLOAT_EQ(tilt.m_OffsetY, 3.0f);
}

}  // namespace
