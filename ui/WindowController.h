#pragma once
#include <vector>

#include "core/Object.h"

class CWindow;

// The in-game window layer: a normal and a front list of windows, updated
// and drawn in list order (front after normal) while the layer is visible.
// The windows are not deleted with the controller.
class CWindowController : public CObject {
 public:
  CWindowController();
  ~CWindowController() override;

  // While visible: every normal window, then every front window, drawn and
  // updated.
  int32_t Update() override;

  void AddWindow(CWindow* window) { m_Windows.push_back(window); }
  void AddFrontWindow(CWindow* window) { m_FrontWindows.push_back(window); }
  // Moves the window to the end of its list, the front list searched first,
  // each from its end. A window in neither list is ignored.
  void BringToFront(CWindow* window);
  // A click at a screen point: the topmost active window under it (front
  // windows over normal ones, later entries over earlier ones) comes to the
  // front and gets the click at its own coordinates. False when the layer
  // is hidden or no window is hit.
  bool Click(int32_t x, int32_t y);
  void Show() { m_Visible = 1; }
  void Hide() { m_Visible = 0; }

  uint8_t m_Visible = 1;
  std::vector<CWindow*> m_Windows;
  std::vector<CWindow*> m_FrontWindows;
};

// The one instance, created and deleted by the engine object.
extern CWindowController* g_pWindowController;
