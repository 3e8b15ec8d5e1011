#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "resources/PlayerParameterConst.h"
#include "ui/SkillIcon.h"

namespace {

// The shaded area of the triangles, by the shoelace formula.
float Area(const float (&t)[8][6], int count) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float* p = t[i];
    sum += std::fabs((p[2] - p[0]) * (p[5] - p[1]) - (p[4] - p[0]) * (p[3] - p[1])) * 0.5f;
  }
  return sum;
}

TEST(SkillIcon, ShadeOfTheRechargeShares) {
  // A 64 x 64 icon at (100, 200): centre (132, 232).
  struct Case {
    float f;
    int triangles;
    float area;
    float minX, maxX;  // the extent of the shade
  };
  const Case cases[] = {
      {0.0f, 0, 0.0f, 0, 0},
      {0.5f, 4, 2048.0f, 100.0f, 132.0f},  // exactly the left half
      {0.875f, 7, 3584.0f, 100.0f, 164.0f},  // all but the triangle top centre - top-right corner
      {0.9375f, 8, 3840.0f, 100.0f, 164.0f},  // that triangle cut in half: from the middle of the top edge
      {1.0f, 8, 4096.0f, 100.0f, 164.0f},
  };
  for (const Case& c : cases) {
    float t[8][6];
    const int n = SkillIconShade(c.f, 100.0f, 200.0f, 64.0f, 64.0f, t);
    EXPECT_EQ(n, c.triangles) << c.f;
    EXPECT_FLOAT_EQ(Area(t, n), c.area) << c.f;
    if (n == 0) continue;
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(t[i][0], 132.0f);
      EXPECT_EQ(t[i][1], 232.0f);
      for (int j = 0; j < 3; ++j) {
        minX = std::fmin(minX, t[i][2 * j]);
        maxX = std::fmax(maxX, t[i][2 * j]);
      }
    }
    EXPECT_EQ(minX, c.minX) << c.f;
    EXPECT_EQ(maxX, c.maxX) << c.f;
  }
  // At 0.9375 the cut triangle starts at the middle of the top-right edge's
  // first half: the top edge between the top centre (132) and the corner (164).
  float t[8][6];
  ASSERT_EQ(SkillIconShade(0.9375f, 100.0f, 200.0f, 64.0f, 64.0f, t), 8);
  EXPECT_FLOAT_EQ(t[0][2], 148.0f);
  EXPECT_FLOAT_EQ(t[0][3], 200.0f);
  EXPECT_FLOAT_EQ(t[0][4], 164.0f);
}

TEST(SkillIcon, RechargeCountsDownToZeroAndTimeZeroIsClear) {
  CSkillIcon icon;
  CPlayerParameterConst& r = *icon.GetParameter();
  r.m_RechargeTime = 0;
  r.m_RechargeCountdown = 5;
  EXPECT_EQ(icon.RechargeShare(), 0.0f) << "no recharge time: a clear icon";
  r.m_RechargeTime = 4;
  r.m_RechargeCountdown = 2;
  EXPECT_EQ(icon.RechargeShare(), 0.5f);
  for (int i = 0; i < 5; ++i) icon.OnUpdate();
  EXPECT_EQ(r.m_RechargeCountdown, 0) << "never below 0";
  EXPECT_EQ(icon.RechargeShare(), 0.0f);
}

}  // namespace
