/*
 * Plays a mine sweeper round on two parallel arrays, one holding what lies in each cell and one
 * whether it is hidden, open or flagged. A pointer push or a script row ends in OpenCell or
 * ToggleFlag, and both finish by testing for a win. A lost or won round ignores further moves
 * until Reset deals again. Drawing also sets the board origin that picking reads, so a click is
 * matched to the board as it was last drawn.
 */
#include "games/MineSweeperGameController.h"

#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/LevelControler.h"
#include "core/ScreenMetrics.h"
#include "core/ScreenScaler.h"
#include "foundation/Random.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "sound/PlaySound.h"
#include "ui/InputController.h"
#include "ui/MouseCursor.h"

CMineSweeperGameController* g_pMineSweeperGameController = nullptr;

namespace {

void PlayEffect(const char* name) { PlaySoundDirect(FindSound(2, name)); }

}  // namespace

// Until the first Reset both arrays are empty, so OnBoard refuses every cell.
CMineSweeperGameController::CMineSweeperGameController() { Kill(); }
CMineSweeperGameController::~CMineSweeperGameController() = default;

int32_t CMineSweeperGameController::ScaleDraw(uint32_t raw, int32_t n) {
  const int32_t value = CRandom::ScaleInt(raw, n);
  return value >= n ? n - 1 : value;
}

bool CMineSweeperGameController::OnBoard(int32_t x, int32_t y) const {
  // The sign tests must come first, as Index casts to an unsigned type. The size test covers a
  // field whose width and height are set while the arrays are not dealt to match.
  return x >= 0 && y >= 0 && x < m_FieldWidth && y < m_FieldHeight && Index(x, y) < m_Board.size();
}

bool CMineSweeperGameController::GetCell(int32_t x, int32_t y, uint32_t* value) const {
  if (!OnBoard(x, y)) return false;
  // A null result pointer is allowed and only asks whether the cell exists.
  if (value) *value = m_Board[Index(x, y)];
  return true;
}

bool CMineSweeperGameController::GetCellState(int32_t x, int32_t y, uint32_t* state) const {
  if (!OnBoard(x, y)) return false;
  if (state) *state = m_CellStates[Index(x, y)];
  return true;
}

void CMineSweeperGameController::Reset() {
  CGameController::Reset();
  NewBoard();
  m_QuitButton = ButtonRect{16, 16, 64, 20};
  m_RetryButton = ButtonRect{16, 44, 64, 20};
  m_Playing = true;
  m_Completed = false;
  if (g_pMouseCursor) g_pMouseCursor->m_Unscaled = 1;
}

void CMineSweeperGameController::OnLeaveCurrent() {
  if (g_pMouseCursor) g_pMouseCursor->m_Unscaled = 0;
}

void CMineSweeperGameController::NewBoard() {
  // The product is taken in size_t, so it cannot overflow 32 bits. A side of zero or less gives an
  // empty board.
  const size_t cells = m_FieldWidth > 0 && m_FieldHeight > 0
                           ? static_cast<size_t>(m_FieldWidth) * static_cast<size_t>(m_FieldHeight)
                           : 0;
  m_Board.assign(cells, kEmpty);
  m_CellStates.assign(cells, kHidden);
  PlaceMines(m_MineCount);
}

void CMineSweeperGameController::PlaceMines(int32_t count) {
  if (m_Board.empty()) return;
  // Cells may repeat, so the loop ends even when count exceeds the number of cells, and a count of
  // zero or less lays no mine. The column is drawn before the row; swapping them changes the board
  // a given random sequence deals.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = ScaleDraw(EngineRandom.GetRaw(), m_FieldWidth);
    const int32_t y = ScaleDraw(EngineRandom.GetRaw(), m_FieldHeight);
    m_Board[Index(x, y)] = kMine;
    m_CellStates[Index(x, y)] = kHidden;
  }
  NumberCells();
}

void CMineSweeperGameController::NumberCells() {
  // Index(0, height) equals width x height. Arrays of another size would be written past their end
  // below.
  if (m_FieldWidth <= 0 || m_FieldHeight <= 0 || m_Board.size() != Index(0, m_FieldHeight)) return;
  for (int32_t y = 0; y < m_FieldHeight; ++y) {
    for (int32_t x = 0; x < m_FieldWidth; ++x) {
      if (m_Board[Index(x, y)] == kMine) continue;
      uint32_t count = 0;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          uint32_t v = 0;
          if ((dx || dy) && GetCell(x + dx, y + dy, &v) && v == kMine) ++count;
        }
      // Stored one higher, as 1 already means a mine: three neighbouring mines give 4. A finished
      // number is therefore never taken for a mine while later cells are counted in the same
      // array.
      m_Board[Index(x, y)] = count ? count + 1 : kEmpty;
    }
  }
}

bool CMineSweeperGameController::IsCleared() const {
  for (size_t i = 0; i < m_Board.size(); ++i) {
    // A flag on a mine-free cell blocks the win just as a hidden cell does.
    const uint32_t want = m_Board[i] == kMine ? kFlagged : kOpen;
    if (m_CellStates[i] != want) return false;
  }
  return true;
}

void CMineSweeperGameController::CheckCleared() {
  if (!IsCleared()) return;
  m_Playing = false;
  m_Completed = true;
}

void CMineSweeperGameController::ToggleFlag(int32_t x, int32_t y) {
  if (!m_Playing || !OnBoard(x, y)) return;
  uint32_t& state = m_CellStates[Index(x, y)];
  // An open cell takes no flag and makes no sound.
  if (state != kOpen) {
    state = state == kFlagged ? kHidden : kFlagged;
    PlayEffect("menu_cancel");
  }
  // The last flag can be the winning move, so the test belongs here as well as in OpenCell.
  CheckCleared();
}

void CMineSweeperGameController::OpenCell(int32_t x, int32_t y) {
  if (!m_Playing || !OnBoard(x, y)) return;
  // The region goes first because the fill skips seeds that are not hidden: with the cell already
  // open it would stop at once. A flagged cell starts no fill either and opens alone.
  if (m_Board[Index(x, y)] == kEmpty) OpenRegion(x, y);
  m_CellStates[Index(x, y)] = kOpen;
  if (m_Board[Index(x, y)] == kMine) {
    PlayEffect("zorzor");
    m_Playing = false;
    // The other mines are shown too, while those flagged correctly keep their flag.
    for (size_t i = 0; i < m_Board.size(); ++i)
      if (m_Board[i] == kMine && m_CellStates[i] != kFlagged) m_CellStates[i] = kOpen;
  } else {
    PlayEffect("menu_enter");
  }
  // A lost round cannot pass this test, as the mine just hit is open and not flagged.
  CheckCleared();
}

void CMineSweeperGameController::FillRun(int32_t seedX, int32_t seedY, int32_t* left, int32_t* right,
                                         std::vector<std::pair<int32_t, int32_t>>* seeds) const {
  *left = *right = seedX;
  // A number is a run of one cell and adds no seeds, which is what stops the region at its
  // numbered rim.
  if (m_Board[Index(seedX, seedY)] != kEmpty) return;
  // One walk per direction: empty cells join and go on; a number joins and
  // ends the walk, taking the non-mine cell just beyond it along.
  auto walk = [&](int32_t step, int32_t* end) {
    // With the row 0, 0, 2, 3, 1 and the seed in column 0, the walk to the right passes column 1,
    // takes the 2 in column 2 and the 3 beyond it, and ends at column 3. The mine in column 4
    // stays shut.
    for (int32_t x = seedX + step; OnBoard(x, seedY); x += step) {
      const uint32_t value = m_Board[Index(x, seedY)];
      if (value == kMine) return;
      *end = x;
      if (value == kEmpty) continue;
      uint32_t beyond = 0;
      if (GetCell(x + step, seedY, &beyond) && beyond != kMine) *end = x + step;
      return;
    }
  };
  walk(-1, left);
  walk(+1, right);
  // Rows off the board are dropped by GetCell. A cell may be listed several times, since
  // OpenRegion skips it once it is open.
  for (int32_t row : {seedY - 1, seedY + 1})
    for (int32_t x = *left; x <= *right; ++x) {
      uint32_t value = 0;
      if (GetCell(x, row, &value) && value != kMine) seeds->emplace_back(x, row);
    }
}

void CMineSweeperGameController::OpenRegion(int32_t x, int32_t y) {
  std::vector<std::pair<int32_t, int32_t>> seeds{{x, y}};
  // The list grows while it is worked through: index, not iterators.
  for (size_t i = 0; i < seeds.size(); ++i) {
    // The pair is copied, since FillRun appends to the same vector and a reference into it would
    // dangle after a reallocation.
    const auto [sx, sy] = seeds[i];
    // This test ends the fill: each run opens at least its own seed, so no seed is worked twice.
    if (m_CellStates[Index(sx, sy)] != kHidden) continue;
    int32_t left = 0, right = 0;
    FillRun(sx, sy, &left, &right, &seeds);
    for (int32_t cx = left; cx <= right; ++cx) m_CellStates[Index(cx, sy)] = kOpen;
  }
}

void CMineSweeperGameController::HandlePointer(int32_t cx, int32_t cy, bool leftPushed, bool rightPushed) {
  // Guards the divisions below against a pitch of zero.
  const int32_t pitch = m_FieldPitch > 0 ? m_FieldPitch : 1;
  // C++ division truncates toward zero: less than a pitch left of or above
  // the board still picks column or row 0.
  const int32_t column = (cx - m_BoardOrigin.m_X) / pitch;
  // With pitch 16 and origin 100, a pointer at 90 gives row 0, while one at 84 gives -1, which
  // OnBoard refuses.
  const int32_t row = (cy - m_BoardOrigin.m_Y) / pitch;
  if (rightPushed) ToggleFlag(column, row);
  if (!leftPushed) return;
  // The board is served before the buttons, so a push on Retry cannot open a cell of the board it
  // deals. The buttons still work after the round has ended.
  OpenCell(column, row);
  if (m_QuitButton.Contains(cx, cy) && g_pLevelControler) g_pLevelControler->ChangeLevel("title", 0.0f);
  if (m_RetryButton.Contains(cx, cy)) Reset();
}

void CMineSweeperGameController::OnInput(CInputController* input) {
  if (IsDead() || !input) return;
  const CInputState& now = input->GetState(0);
  const CInputState& last = input->GetPrevState(0);
  const int32_t cx = g_pMouseCursor ? g_pMouseCursor->m_Position.m_X : 0;
  const int32_t cy = g_pMouseCursor ? g_pMouseCursor->m_Position.m_Y : 0;
  // Only the frame in which a button goes down counts; holding it does not repeat the move.
  HandlePointer(cx, cy, now.m_Buttons[0] && !last.m_Buttons[0], now.m_Buttons[1] && !last.m_Buttons[1]);
}

void CMineSweeperGameController::Draw2D() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  ScreenScaler* scaler = g_pEngine ? g_pEngine->m_pScreenScaler : nullptr;
  // Switched off so that the coordinates below are render pixels, and set back to 1 at the end. A
  // return added in between would leave scaling off for later draws.
  if (scaler) scaler->m_Scaling = 0;
  const int32_t pitch = m_FieldPitch;
  // A render width of 1920 with ten columns of pitch 16 puts the left edge at (1920 - 160) / 2 =
  // 880.
  m_BoardOrigin.m_X = (g_ScreenMetrics.renderWidth - pitch * m_FieldWidth) / 2;
  m_BoardOrigin.m_Y = (g_ScreenMetrics.renderHeight - pitch * m_FieldHeight) / 2;
  for (int32_t row = 0; row < m_FieldHeight; ++row) {
    for (int32_t column = 0; column < m_FieldWidth; ++column) {
      uint32_t value = 0, state = 0;
      if (!GetCell(column, row, &value) || !GetCellState(column, row, &state)) continue;
      const int32_t x = m_BoardOrigin.m_X + column * pitch;
      const int32_t y = m_BoardOrigin.m_Y + row * pitch;
      bc->SetTexture(nullptr, -1, -1);
      if (state == kHidden) {
        bc->FillRect(x, y, pitch, pitch, 1.0f, 0.5f, 0.5f, 0.5f);
      } else if (state == kOpen) {
        bc->FillRect(x, y, pitch, pitch, 1.0f, 0.0f, 0.0f, 0.0f);
        if (value == kMine) {
          bc->FillRect(x, y, pitch, pitch, 1.0f, 1.0f, 0.0f, 0.0f);
        } else if (value >= 2 && value <= 9) {
          // Takes the stored offset back: 4 is shown as "3".
          const char digit[2] = {static_cast<char>('0' + value - 1), 0};
          bc->DrawString(x, y, digit, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0);
        }
      } else {
        bc->FillRect(x, y, pitch, pitch, 1.0f, 0.0f, 1.0f, 0.0f);
      }
      bc->DrawRectangleOutline2D(x, y, pitch, pitch, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0);
    }
  }
  auto button = [bc](const ButtonRect& r, const char* text) {
    bc->SetTexture(nullptr, -1, -1);
    bc->FillRect(r.x, r.y, r.width, r.height, 1.0f, 0.5f, 0.5f, 0.5f);
    bc->DrawString(r.x + 2, r.y + 2, text, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0);
  };
  button(m_QuitButton, "QUIT");
  button(m_RetryButton, "Retry");
  if (m_Completed) bc->DrawString(16, 128, "Completed", 1.0f, 1.0f, 1.0f, 1.0f, 0, 0);
  if (scaler) scaler->m_Scaling = 1;
}

void CMineSweeperGameController::WarmUpDraws() { Render2D(); }

bool CMineSweeperGameController::SetFieldPitch(int32_t pitch) {
  if (pitch <= 0) {
    GetStdUtils().Report("CMineSweeperGameController::SetFieldPitch - Invalid Pitch", std::to_string(pitch).c_str());
    return false;
  }
  // The board is not dealt again; its origin follows the new pitch at the next draw.
  m_FieldPitch = pitch;
  return true;
}

bool CMineSweeperGameController::SetFieldParameter(int32_t width, int32_t height, int32_t mines) {
  // A board larger than any screen can show is refused too, so a stray row
  // cannot ask for a huge allocation.
  if (width <= 0 || height <= 0 || width > kMaxFieldSide || height > kMaxFieldSide) {
    const std::string detail = std::to_string(width) + " x " + std::to_string(height);
    GetStdUtils().Report("CMineSweeperGameController::SetFieldParameter - Invalid Field Size", detail.c_str());
    return false;
  }
  // Assigned only after the size has passed, so a refused row leaves the running round alone.
  // Reset then deals with the new values, and any mine count is accepted.
  m_FieldWidth = width;
  m_FieldHeight = height;
  m_MineCount = mines;
  Reset();
  return true;
}

// ---------------------------------------------------------------------------
// "MineSweeperGC" commands: only while the mine sweeper is the current game.

namespace {

CMineSweeperGameController* Current() {
  CGameController* current = GetCurrentGameController();
  return current && current == g_pMineSweeperGameController ? g_pMineSweeperGameController : nullptr;
}

void SetFieldPitchRow(const CommandStatement& s) {
  if (CMineSweeperGameController* game = Current()) game->SetFieldPitch(s.Int(1));
}

// One to three values, in order; the ones not given keep their value.
void SetFieldParameterRow(const CommandStatement& s) {
  CMineSweeperGameController* game = Current();
  if (!game) return;
  game->SetFieldParameter(s.HasArgument(1) ? s.Int(1) : game->m_FieldWidth,
                          s.HasArgument(2) ? s.Int(2) : game->m_FieldHeight,
                          s.HasArgument(3) ? s.Int(3) : game->m_MineCount);
}

void OpenFieldRow(const CommandStatement& s) {
  // Takes the same path as a left push, so a row can win or lose the round.
  if (CMineSweeperGameController* game = Current()) game->OpenCell(s.Int(1), s.Int(2));
}

}  // namespace

void RegisterMineSweeperCommands(CCommandTable& table) {
  table.AddGroup(4, "MineSweeperGC")
      .Add("SetFieldPitch", SetFieldPitchRow)
      .Add("SetFieldParameter", SetFieldParameterRow)
      .Add("OpenField", OpenFieldRow);
}
