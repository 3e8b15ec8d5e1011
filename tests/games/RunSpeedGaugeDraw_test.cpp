// The run game's speed bar on the recording device: at the floor speed of a
// run it is a fifth long and blue, at the maximum it fills the rectangle and
// is red; without an owner nothing is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "games/RunGameController.h"
#include "render/BitmapControler.h"
#include "render/VertexRecords.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/TextureResources.h"

namespace {

using kelvo_test::VerticesOf;

TEST(RunSpeedGaugeDraw, TheBarFollowsTheSpeedInLengthAndColour) {
  kelvo_test::TextureResources resources;
  kelvo_test::RecordRenderer r;
  ASSERT_TRUE(r.Create());
  g_pBitmapControler = r.renderer.get();
  CRunGameController game;
  CRunSpeedGauge& gauge = game.m_SpeedGauge;
  gauge.m_Rect.Set(16, 100, 250, 32);

  const struct {
    float speed;
    float right;
    uint32_t topRight;  // alpha 0.5 and the bar colour
  } cases[] = {{0.1f, 16.0f + 50.0f, 0x7F0000FFu}, {0.5f, 16.0f + 250.0f, 0x7FFF0000u}, {0.25f, 16.0f + 125.0f, 0x7FFFFF00u}};
  for (const auto& c : cases) {
    game.m_SpeedModel.m_Speed = c.speed;
    r.device().ClearCalls();
    gauge.Draw2D();
    const auto& draws = r.device().Draws();
    ASSERT_GE(draws.size(), 3u);
    const auto bar = VerticesOf<TLVertex>(draws[1]);
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[1].x, c.right) << c.speed;
    EXPECT_EQ(bar[1].diffuse, c.topRight) << c.speed;
    EXPECT_EQ(bar[3].diffuse, 0x7FFFFFFFu) << c.speed;
  }

  CRunSpeedGauge alone;
  r.device().ClearCalls();
  alone.Draw2D();
  EXPECT_TRUE(r.device().Draws().empty());
  g_pBitmapControler = nullptr;
}

}  // namespace
