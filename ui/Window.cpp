/*
 * Keeps a window's active flag, position and rectangle, which decide whether its skins are drawn
 * and which points hit it.
 */
#include "ui/Window.h"

#include "ui/WindowController.h"

CWindow::CWindow() = default;
CWindow::~CWindow() = default;

void CWindow::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  m_Left = left;
  m_Top = top;
  m_Right = right;
  m_Bottom = bottom;
  m_Width = right - left;
  m_Height = bottom - top;
}

void CWindow::Activate() {
  m_Active = 1;
  if (g_pWindowController) g_pWindowController->BringToFront(this);
}

void CWindow::Toggle() {
  if (m_Active) {
    m_Active = 0;
  } else {
    Activate();
  }
}

void CWindow::Render() {
  CObject::Render();
  if (m_Active) DrawSkins();
}

void CWindow::OnMouse(int32_t kind, int32_t a, int32_t b) {
  if (kind == 1) {
    m_WindowPosition.m_X += a;
    m_WindowPosition.m_Y += b;
  } else if (kind == 0) {
    // The close box is 16 by 16 pixels, 363 to 378 across and 7 to 22 down, both ends included.
    if (a >= 363 && a <= 378 && b >= 7 && b <= 22) m_Active = 0;
  }
}

bool CWindow::Contains(int32_t x, int32_t y) const {
  const int32_t left = m_WindowPosition.m_X + m_Left, top = m_WindowPosition.m_Y + m_Top;
  // With position 100, left 0 and width 50, x hits from 100 to 149.
  return x >= left && x < left + m_Width && y >= top && y < top + m_Height;
}
