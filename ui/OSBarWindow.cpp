#include "ui/OSBarWindow.h"

#include "core/ScreenMetrics.h"
#include "ui/SkillWindow.h"
#include "ui/WindowSkins.h"

COSBarWindow* g_pOSBarWindow = nullptr;

// Wide enough for the whole skill button: its click area reaches x 281.
COSBarWindow::COSBarWindow() { SetRect(0, 0, kWidth, 32); }
COSBarWindow::~COSBarWindow() = default;

void COSBarWindow::OnMouse(int32_t kind, int32_t a, int32_t b) {
  if (kind == 0 && a >= 154 && a <= 281 && b >= 5 && b <= 26 && g_pSkillWindow) g_pSkillWindow->Toggle();
}

void COSBarWindow::DrawSkins() {
  // Along the bottom of the virtual screen, where the windows live.
  m_WindowPosition.m_X = 0;
  m_WindowPosition.m_Y = g_ScreenMetrics.virtualHeight - kHeight;
  DrawSkin("osbarwindowblankskin", m_WindowPosition.m_X, m_WindowPosition.m_Y, 1.0f);
  DrawSkin("osbarwindowskin", m_WindowPosition.m_X, m_WindowPosition.m_Y, 1.0f);
}
