// The mine sweeper's board and buttons read back from a finished headless
// frame: each cell state in its colour, centred in render pixels.
#include <gtest/gtest.h>

#include "games/MineSweeperGameController.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

TEST(MineSweeperDrawGl, CellsAreDrawnInTheirStateColoursInTheMiddleOfTheScreen) {
  kelvo_test::GlRenderer gl;
  ASSERT_TRUE(gl.Start("mine sweeper test", kWidth, kHeight));
  using Game = CMineSweeperGameController;
  Game game;
  // Three cells of 20 pixels make a board of 60 x 20, so its corner lands at (290, 230) and the
  // cell centres at x 300, 320 and 340, y 240, where the table below samples.
  game.m_FieldWidth = 3;
  game.m_FieldHeight = 1;
  game.m_FieldPitch = 20;
  // The board is laid by hand, so no random deal decides the colours. The second cell is a mine
  // too, yet must show the flag's green: its state hides its value.
  game.m_Board = {Game::kMine, Game::kMine, Game::kEmpty};
  game.m_CellStates = {Game::kOpen, Game::kFlagged, Game::kHidden};
  gl.renderer->SetBackColor(0.0f, 0.0f, 1.0f, 1.0f);
  gl.renderer->BeginScene();
  game.Draw2D();
  gl.renderer->End3DScene();
  gl.renderer->EndScene();
  EXPECT_TRUE(gl.renderer->Present());

  EXPECT_EQ(game.m_BoardOrigin.m_X, (kWidth - 60) / 2);
  EXPECT_EQ(game.m_BoardOrigin.m_Y, (kHeight - 20) / 2);
  const struct {
    int x, y;
    uint32_t rgb;
    const char* what;
  } cases[] = {
      {300, 240, 0xFF0000, "open mine: red"},
      {320, 240, 0x00FF00, "flag: green"},
      {340, 240, 0x808080, "hidden: grey"},
      {280, 240, 0x0000FF, "left of the board: background"},
      {70, 30, 0x808080, "QUIT button"},
      {70, 58, 0x808080, "Retry button"},
      {70, 40, 0x0000FF, "between the buttons"},
  };
  for (const auto& c : cases) {
    // The mask drops the top byte and leaves red, green and blue, which are compared one by one
    // with a tolerance of 2 steps.
    const uint32_t p = gl.Pixel(c.x, c.y) & 0xFFFFFF;
    for (int shift : {16, 8, 0}) {
      const int got = static_cast<int>(p >> shift & 0xFF), want = static_cast<int>(c.rgb >> shift & 0xFF);
      EXPECT_NEAR(got, want, 2) << c.what << " " << std::hex << p;
    }
  }
}

}  // namespace
