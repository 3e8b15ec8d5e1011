/*
 * Keeps two window lists in which the end is the top, so drawing walks them forwards and clicks
 * walk them backwards. Bringing a window to the front reorders it within its own list only.
 */
#include "ui/WindowController.h"

#include <algorithm>

#include "ui/Window.h"

CWindowController* g_pWindowController = nullptr;

namespace {

bool MoveToEnd(std::vector<CWindow*>& list, CWindow* window) {
  auto it = std::find(list.rbegin(), list.rend(), window);
  if (it == list.rend()) return false;
  // The base() of a reverse iterator lies one past its element, hence the extra step: moving B in
  // A, B, C erases B and leaves A, C, B.
  list.erase(std::next(it).base());
  list.push_back(window);
  return true;
}

}  // namespace

CWindowController::CWindowController() = default;
CWindowController::~CWindowController() = default;

int32_t CWindowController::Update() {
  if (m_Visible) {
    // A window may change the lists while it runs: walk copies.
    const std::vector<CWindow*> normal = m_Windows;
    const std::vector<CWindow*> front = m_FrontWindows;
    for (CWindow* w : normal) w->RenderAndUpdate();
    for (CWindow* w : front) w->RenderAndUpdate();
  }
  return CObject::Update();
}

bool CWindowController::Click(int32_t x, int32_t y) {
  if (!m_Visible) return false;
  for (const std::vector<CWindow*>* list : {&m_FrontWindows, &m_Windows}) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      CWindow* w = *it;
      if (!w || !w->IsActive() || !w->Contains(x, y)) continue;
      // This reorders the list being walked and invalidates its iterators, so the loop must return
      // without advancing.
      BringToFront(w);
      w->OnMouse(0, x - w->m_WindowPosition.m_X, y - w->m_WindowPosition.m_Y);
      return true;
    }
  }
  return false;
}

void CWindowController::BringToFront(CWindow* window) {
  if (!MoveToEnd(m_FrontWindows, window)) MoveToEnd(m_Windows, window);
}
