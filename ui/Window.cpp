#include "ui/Window.h"

#include "ui/WindowController.h"

CWindow::CWindow() = default;
CWindow::~CWindow() = default;

void CWindow::Activate() {
  m_Active = 1;
  if (g_pWindowController) g_pWindowController->BringToFront(this);
}
