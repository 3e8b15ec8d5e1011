#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/GameController.h"
#include "core/Position.h"

// The mine sweeper: a board of square cells in the middle of the screen,
// picked with the mouse cursor. The left button opens a cell (an empty one
// opens its whole region), the right button sets or clears a flag. A mine
// ends the game; opening every safe cell and flagging every mine wins it.
// Two buttons, "QUIT" and "Retry", leave to the level "title" or deal again.
// Everything is drawn and picked in render pixels.
class CMineSweeperGameController : public CGameController {
 public:
  // The widest and tallest board a row may ask for.
  static constexpr int32_t kMaxFieldSide = 256;
  // Board values.
  static constexpr uint32_t kEmpty = 0;  // no mine, no neighbouring mine
  static constexpr uint32_t kMine = 1;   // 2..9: 1..8 neighbouring mines
  // Cell states.
  static constexpr uint32_t kHidden = 0;
  static constexpr uint32_t kOpen = 1;
  static constexpr uint32_t kFlagged = 2;

  struct ButtonRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    // Edges included on all four sides.
    bool Contains(int32_t cx, int32_t cy) const { return x <= cx && cx <= x + width && y <= cy && cy <= y + height; }
  };

  // Dead, with a 10 x 10 board of 10 mines not dealt yet and pitch 16.
  CMineSweeperGameController();
  ~CMineSweeperGameController() override;

  // The base reset (the children go), a new board, the buttons in place,
  // playing again, and the mouse cursor drawn in render pixels.
  void Reset() override;
  // The mouse cursor goes back to virtual pixels, as every other game and
  // panel reads it.
  void OnLeaveCurrent() override;
  void Draw2D() override;
  // The board and its buttons: their draw reads the board only.
  void WarmUpDraws() override;
  // Player slot 0's buttons at the mouse cursor; nothing while dead.
  void OnInput(CInputController* input) override;

  // Both arrays width x height, all empty and hidden, then the mines.
  void NewBoard();
  // `count` draws of a cell from EngineRandom (a cell drawn twice is one
  // mine), then the neighbour numbers.
  void PlaceMines(int32_t count);
  // The generator's draw of n, kept in 0..n-1: scaled as it is, its
  // largest raw output gives n, one cell past the edge.
  static int32_t ScaleDraw(uint32_t raw, int32_t n);
  // Every cell that is not a mine: its count of neighbouring mines + 1, or
  // empty without one.
  void NumberCells();
  void OpenCell(int32_t x, int32_t y);
  void ToggleFlag(int32_t x, int32_t y);
  // Every safe cell open and every mine flagged (an empty board too).
  bool IsCleared() const;
  // The board value or state at (x, y); false outside the board.
  bool GetCell(int32_t x, int32_t y, uint32_t* value) const;
  bool GetCellState(int32_t x, int32_t y, uint32_t* state) const;

  // One frame's pointer: the cell under (cx, cy), truncating toward zero,
  // then the right push (flag) and the left push (open, QUIT, Retry).
  void HandlePointer(int32_t cx, int32_t cy, bool leftPushed, bool rightPushed);

  // Row setters; a pitch or size that is not positive is refused with a
  // log line and changes nothing.
  bool SetFieldPitch(int32_t pitch);
  bool SetFieldParameter(int32_t width, int32_t height, int32_t mines);

  std::vector<uint32_t> m_Board;       // row-major, x + y * width
  std::vector<uint32_t> m_CellStates;  // same layout
  int32_t m_FieldPitch = 16;
  bool m_Completed = false;
  bool m_Playing = false;
  int32_t m_FieldWidth = 10;
  int32_t m_FieldHeight = 10;
  int32_t m_MineCount = 10;
  CPosition2D m_BoardOrigin;  // top-left pixel, set by every draw
  ButtonRect m_QuitButton{16, 16, 64, 20};
  ButtonRect m_RetryButton{16, 44, 64, 20};

 private:
  bool OnBoard(int32_t x, int32_t y) const;
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * m_FieldWidth; }
  void OpenRegion(int32_t x, int32_t y);
  // The run of the scanline fill through the seed; appends the seeds of
  // the rows above and below.
  void FillRun(int32_t seedX, int32_t seedY, int32_t* left, int32_t* right, std::vector<std::pair<int32_t, int32_t>>* seeds) const;
  void CheckCleared();
};

// The one instance, created and deleted by the engine object.
extern CMineSweeperGameController* g_pMineSweeperGameController;
