/*
 * Checks the rules of the mine sweeper's controller without drawing a frame: numbering, opening,
 * flagging, winning and losing, pointer input, dealing and refused settings. Most tests lay a
 * board from text straight into the controller's fields, make moves through its methods and
 * compare the cells, turned back into text, with the expected rows. The dealing test instead seeds
 * the engine's shared generator and repeats the same draws on a generator of its own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Random.h"
#include "games/MineSweeperGameController.h"
#include "tests/support/LogCapture.h"

namespace {

using Game = CMineSweeperGameController;

// A board from rows of '*' (mine) and '.' (safe), numbered, all hidden,
// playing.
void Lay(Game& game, const std::vector<std::string>& rows) {
  // The width comes from the first row alone, so there must be at least one row and all must be
  // equally long.
  game.m_FieldHeight = static_cast<int32_t>(rows.size());
  game.m_FieldWidth = static_cast<int32_t>(rows[0].size());
  game.m_Board.clear();
  for (const std::string& row : rows)
    for (char c : row) game.m_Board.push_back(c == '*' ? Game::kMine : Game::kEmpty);
  game.m_CellStates.assign(game.m_Board.size(), Game::kHidden);
  game.NumberCells();
  // Moves are ignored once a game is over, so the laid board has to be marked as being played.
  game.m_Playing = true;
  game.m_Completed = false;
}

// One character per cell, row by row.
std::vector<std::string> Grid(const Game& game, char (*cell)(uint32_t value, uint32_t state)) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < game.m_FieldHeight; ++y) {
    std::string row;
    for (int32_t x = 0; x < game.m_FieldWidth; ++x) {
      uint32_t value = 0, state = 0;
      game.GetCell(x, y, &value);
      game.GetCellState(x, y, &state);
      row += cell(value, state);
    }
    rows.push_back(row);
  }
  return rows;
}

// States: 'o' open, '#' hidden, 'F' flagged.
std::vector<std::string> States(const Game& game) {
  return Grid(game, [](uint32_t, uint32_t state) {
    return state == Game::kOpen ? 'o' : state == Game::kFlagged ? 'F' : '#';
  });
}

// Values: '*' or the neighbour count.
std::vector<std::string> Numbers(const Game& game) {
  // A numbered cell stores its neighbour count plus one: two mines nearby are stored as 3 and
  // shown as '2'. Mines and empty cells have values of their own and are sorted out first.
  return Grid(game, [](uint32_t value, uint32_t) {
    return value == Game::kMine ? '*' : value == Game::kEmpty ? '0' : static_cast<char>('0' + value - 1);
  });
}

// In the first board the cell at column 1, row 0 touches the mines at (0, 0) and (1, 1) and so
// gets 2. The ring of eight gives the highest count, and the single row has no neighbours above or
// below.
TEST(MineSweeper, NumberCellsCountMinesAmongTheEightNeighboursInsideTheBoard) {
  const struct {
    std::vector<std::string> mines;
    std::vector<std::string> numbers;
  } cases[] = {
      {{"*..*", ".*..", "...."}, {"*22*", "2*21", "1110"}},
      {{"***", "*.*", "***"}, {"***", "*8*", "***"}},
      {{"..."}, {"000"}},
  };
  for (const auto& c : cases) {
    Game game;
    Lay(game, c.mines);
    EXPECT_EQ(Numbers(game), c.numbers) << c.mines[0];
  }
}

TEST(MineSweeper, ScanlineFillOpensTheRegionItsNumberBorderAndTheCellBeyondANumber) {
  Game game;
  // The one mine at (4, 2) puts numbers in columns 3 to 5 of rows 1 to 3. Row 0 is empty
  // throughout and opens whole.
  Lay(game, {"......", "......", "....*.", "......"});
  game.ToggleFlag(2, 1);  // a flag inside a filled run is opened
  game.OpenCell(0, 0);
  // Rows 1 and 3 reach one cell past their number at x 3 (x 4 is a number,
  // not a mine); row 2 stops at the mine; (5, 1) opens alone as a number
  // seed and adds no seeds, so (5, 2) and (5, 3) stay hidden.
  EXPECT_EQ(States(game), (std::vector<std::string>{"oooooo", "oooooo", "oooo##", "ooooo#"}));
  EXPECT_TRUE(game.m_Playing);
  EXPECT_FALSE(game.m_Completed);
}

// The cell at (1, 0) is a 1 and touches the empty cell (2, 0), which still stays hidden: only an
// empty cell starts a fill.
TEST(MineSweeper, OpeningANumberOpensItAlone) {
  Game game;
  Lay(game, {"*..", "..."});
  game.OpenCell(1, 0);
  EXPECT_EQ(States(game), (std::vector<std::string>{"#o#", "###"}));
}

TEST(MineSweeper, AMineEndsTheGameShowsUnflaggedMinesAndFreezesTheBoardUntilRetry) {
  Game game;
  Lay(game, {"*.*", "..."});
  game.ToggleFlag(2, 0);
  game.OpenCell(0, 0);
  EXPECT_FALSE(game.m_Playing);
  EXPECT_FALSE(game.m_Completed);
  EXPECT_EQ(States(game), (std::vector<std::string>{"o#F", "###"}));
  // Opening, setting a flag and taking one off are each tried on the lost board; none may change a
  // cell.
  game.OpenCell(1, 1);
  game.ToggleFlag(1, 0);
  game.ToggleFlag(2, 0);
  EXPECT_EQ(States(game), (std::vector<std::string>{"o#F", "###"}));
  // Retry deals again and plays on.
  game.HandlePointer(16 + 64, 44 + 20, true, false);
  // The click at (80, 64) is the last point that still counts as the Retry button. The new deal
  // keeps the size of 3 x 2.
  EXPECT_TRUE(game.m_Playing);
  EXPECT_EQ(game.m_Board.size(), 6u);
}

TEST(MineSweeper, TheWinNeedsEverySafeCellOpenAndEveryMineFlagged) {
  {  // flag first: no win until the last safe cell opens
    Game game;
    Lay(game, {"*..", "*.."});
    game.ToggleFlag(0, 0);
    game.ToggleFlag(0, 1);
    EXPECT_FALSE(game.m_Completed);
    // The cell is empty, so this one move opens all four cells without a mine, and both flags are
    // already set.
    game.OpenCell(2, 0);
    EXPECT_TRUE(game.m_Completed);
    EXPECT_FALSE(game.m_Playing);
  }
  {  // open first: the last flag wins; a flag taken off again does not
    Game game;
    Lay(game, {"*..", "*.."});
    game.OpenCell(2, 0);
    // Three toggles set, clear and set the flag, so one of the two mines is flagged and the win is
    // still open.
    game.ToggleFlag(0, 0);
    game.ToggleFlag(0, 0);
    game.ToggleFlag(0, 0);
    EXPECT_FALSE(game.m_Completed);
    game.ToggleFlag(0, 1);
    EXPECT_TRUE(game.m_Completed);
  }
  {  // a right click on an open cell changes nothing but still tests the win
    Game game;
    Lay(game, {"*."});
    // Written directly, the winning state has not been tested by any move yet, so m_Completed is
    // still false before the click.
    game.m_CellStates = {Game::kFlagged, Game::kOpen};
    game.ToggleFlag(1, 0);
    EXPECT_EQ(States(game), (std::vector<std::string>{"Fo"}));
    EXPECT_TRUE(game.m_Completed);
  }
  Game empty;
  EXPECT_TRUE(empty.IsCleared());
}

// The offset from the board's corner is divided by the pitch of 16 as integers: 85 - 100 = -15
// gives column 0, 84 - 100 = -16 gives -1 and is off the board. Column 0 and row 0 thus reach 15
// pixels outwards.
TEST(MineSweeper, ClicksMapToCellsTruncatingTowardZero) {
  const struct {
    int32_t cx, cy;
    int32_t column, row;  // -1: off the board, nothing flagged
  } cases[] = {
      {100, 50, 0, 0}, {115, 65, 0, 0}, {116, 50, 1, 0},  {85, 35, 0, 0},  // less than a pitch out: 0
      {84, 50, -1, -1}, {100, 34, -1, -1}, {163, 97, 3, 2}, {164, 50, -1, -1},
  };
  for (const auto& c : cases) {
    Game game;
    Lay(game, {"....", "....", "...."});
    game.m_BoardOrigin.m_X = 100;
    game.m_BoardOrigin.m_Y = 50;
    game.HandlePointer(c.cx, c.cy, false, true);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        uint32_t state = 0;
        game.GetCellState(x, y, &state);
        // The -1 of a click off the board matches no cell, so there every cell must be unflagged.
        EXPECT_EQ(state == Game::kFlagged, x == c.column && y == c.row) << c.cx << "," << c.cy;
      }
  }
}

// Quit covers x 16 to 80 and y 16 to 36, Retry the same columns and y 44 to 64, both ends
// included.
TEST(MineSweeper, ButtonRectanglesIncludeAllFourEdges) {
  const Game game;
  const struct {
    int32_t x, y;
    bool quit, retry;
  } cases[] = {
      {16, 16, true, false}, {80, 36, true, false}, {81, 36, false, false}, {15, 20, false, false},
      {80, 37, false, false}, {16, 44, false, true}, {80, 64, false, true}, {48, 65, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game.m_QuitButton.Contains(c.x, c.y), c.quit) << c.x << "," << c.y;
    EXPECT_EQ(game.m_RetryButton.Contains(c.x, c.y), c.retry) << c.x << "," << c.y;
  }
}

// Thirty mines on 21 cells and five on one cell force repeated draws. A repeated cell is not drawn
// anew, so the board may hold fewer mines than asked for.
TEST(MineSweeper, FixedSeedPlacesTheDrawnCellsColumnThenRowAndNeverPastTheBoard) {
  for (uint32_t seed : {1u, 42u, 2026u}) {
    for (auto [w, h, n] : {std::tuple{10, 10, 10}, std::tuple{7, 3, 30}, std::tuple{1, 1, 5}}) {
      Game game;
      game.m_FieldWidth = w;
      game.m_FieldHeight = h;
      game.m_MineCount = n;
      EngineRandom.Seed(seed);
      game.NewBoard();
      // The replay must take two raw numbers a mine, column first; swapping them would move the
      // mines even with the same seed.
      CRandom replay;
      replay.Seed(seed);
      std::set<std::pair<int32_t, int32_t>> drawn;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t x = Game::ScaleDraw(replay.GetRaw(), w);
        const int32_t y = Game::ScaleDraw(replay.GetRaw(), h);
        drawn.insert({x, y});
      }
      std::set<std::pair<int32_t, int32_t>> mines;
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          uint32_t value = 0;
          game.GetCell(x, y, &value);
          if (value == Game::kMine) mines.insert({x, y});
        }
      EXPECT_EQ(mines, drawn) << seed << " " << w << "x" << h;
      EXPECT_LE(static_cast<int32_t>(mines.size()), n);
    }
  }
  // The generator's top output scales to n itself; the draw keeps it on the board.
  EXPECT_EQ(Game::ScaleDraw(0xFFFFFFFFu, 10), 9);
  EXPECT_EQ(Game::ScaleDraw(0xFFFFFFFEu, 10), 9);
  EXPECT_EQ(Game::ScaleDraw(0u, 10), 0);
}

TEST(MineSweeper, RowValuesThatAreNotPositiveOrTooLargeAreRefusedWithALogLine) {
  kelvo_test::LogCapture log;
  Game game;
  EXPECT_FALSE(game.SetFieldPitch(0));
  EXPECT_FALSE(game.SetFieldPitch(-3));
  // A refused pitch leaves the old one in force, as a refused size leaves the field at 10 x 10
  // further down.
  EXPECT_EQ(game.m_FieldPitch, 16);
  EXPECT_TRUE(log.HasReport("CMineSweeperGameController::SetFieldPitch - Invalid Pitch", "0"));
  EXPECT_FALSE(game.SetFieldParameter(0, 5, 3));
  EXPECT_FALSE(game.SetFieldParameter(5, -1, 3));
  EXPECT_FALSE(game.SetFieldParameter(100000, 100000, 3));  // would be 10^10 cells
  EXPECT_FALSE(game.SetFieldParameter(3, Game::kMaxFieldSide + 1, 3));
  EXPECT_EQ(game.m_FieldWidth, 10);
  EXPECT_EQ(game.m_FieldHeight, 10);
  EXPECT_TRUE(log.HasReport("CMineSweeperGameController::SetFieldParameter - Invalid Field Size", "0 x 5"));
  EXPECT_TRUE(game.SetFieldParameter(4, 2, 3));
  // An accepted size deals at once: 4 x 2 gives eight cells and a game in play.
  EXPECT_EQ(game.m_Board.size(), 8u);
  EXPECT_TRUE(game.m_Playing);
}

}  // namespace
