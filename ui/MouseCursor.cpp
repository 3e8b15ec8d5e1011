/*
 * Moves a pointer by each frame's relative mouse motion, holds it inside a rectangle and draws it.
 * OnInput stores the new position, while TakeWindowClick works it out ahead of that to test a
 * click. Both use PositionAfter, so the click falls where the pointer will stand. The script
 * commands at the end act on the same global instance.
 */
#include "ui/MouseCursor.h"

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/ScreenMetrics.h"
#include "core/ScreenScaler.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "ui/InputController.h"
#include "ui/WindowController.h"

CMouseCursor* g_pMouseCursor = nullptr;

// The rectangle starts as the whole window, as every update of a shown
// cursor sets it: a cursor never shown yet still follows the mouse.
CMouseCursor::CMouseCursor() {
  // Without this call the rectangle would be all zeros and the clamp would hold the pointer at (0,
  // 0). Kill then hides it until Revive.
  OnUpdate();
  Kill();
}
CMouseCursor::~CMouseCursor() = default;

void CMouseCursor::SetMovableRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_Left = left;
  m_Top = top;
  m_Right = right;
  m_Bottom = bottom;
  m_Further[0] = m_Further[1] = 0;
}

void CMouseCursor::OnUpdate() {
  SetMovableRect(0, 0, g_ScreenMetrics.virtualWidth, g_ScreenMetrics.virtualHeight);
}

CPosition2D CMouseCursor::PositionAfter(int32_t dx, int32_t dy) const {
  CPosition2D p = m_Position;
  p.m_X += dx;
  p.m_Y += dy;
  // Right and bottom are tested first, so left and top have the last word in an inverted
  // rectangle: with left 10 and right 5, x = 7 becomes 5 and then 10.
  if (p.m_X > m_Right) p.m_X = m_Right;
  if (p.m_Y > m_Bottom) p.m_Y = m_Bottom;
  if (p.m_X < m_Left) p.m_X = m_Left;
  if (p.m_Y < m_Top) p.m_Y = m_Top;
  return p;
}

void CMouseCursor::OnInput(CInputController* input) {
  if (!input) return;
  const CInputState& now = input->GetState(0);
  const CPosition2D p = PositionAfter(now.m_MouseDX, now.m_MouseDY);
  m_Position.m_X = p.m_X;
  m_Position.m_Y = p.m_Y;
}

void CMouseCursor::TakeWindowClick(CInputController& input) {
  CMouseCursor* cursor = g_pMouseCursor;
  // A hidden pointer clicks nothing.
  if (!cursor || cursor->IsDead() || !g_pWindowController || !input.IsMouseButtonPushed(0)) return;
  const CInputState& now = input.GetState(0);
  // m_Position does not include this frame's motion yet: at x = 100 with a motion of 8 the click
  // is tested at 108, if the rectangle allows it.
  const CPosition2D p = cursor->PositionAfter(now.m_MouseDX, now.m_MouseDY);
  // Consumed only when a window takes the click, so a click elsewhere still reaches the listeners.
  if (g_pWindowController->Click(p.m_X, p.m_Y)) input.ConsumeMouseButton(0);
}

void CMouseCursor::Draw2D() {
  CTexture* texture = g_pResourceController ? g_pResourceController->GetCommonResources().Texture("mousecursor")
                                            : nullptr;
  if (!texture) return;
  ScreenScaler* scaler = g_pEngine ? g_pEngine->m_pScreenScaler : nullptr;
  const bool unscaled = m_Unscaled && scaler;
  // The scaler is shared through the engine, so scaling goes back on right after this one draw;
  // left off, it would affect later drawing too.
  if (unscaled) scaler->m_Scaling = 0;
  texture->Draw2DWithOptions(0, m_Position.m_X, m_Position.m_Y, texture->GetWidth(), texture->GetHeight(), nullptr,
                             1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0);
  if (unscaled) scaler->m_Scaling = 1;
}

// ---------------------------------------------------------------------------
// "MouseCursor" commands. Nothing while the cursor does not exist.

namespace {

void Show(const CommandStatement&) {
  if (g_pMouseCursor) g_pMouseCursor->Revive();
}

void Hide(const CommandStatement&) {
  if (g_pMouseCursor) g_pMouseCursor->Kill();
}

void SetMovableRect(const CommandStatement& s) {
  // Arguments 1 to 4 are left, top, right and bottom. The rectangle holds until the next OnUpdate,
  // which sets the whole window again.
  if (g_pMouseCursor) g_pMouseCursor->SetMovableRect(s.Int(1), s.Int(2), s.Int(3), s.Int(4));
}

}  // namespace

void RegisterMouseCursorCommands(CCommandTable& table) {
  table.AddGroup(3, "MouseCursor").Add("Show", Show).Add("Hide", Hide).Add("SetMovableRect", SetMovableRect);
}
