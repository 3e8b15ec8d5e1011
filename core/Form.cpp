#include "core/Form.h"

#include "core/Application.h"

CForm::CForm() = default;

CForm::~CForm() { m_Window.Destroy(); }

bool CForm::Create(const char* className, int x, int y, int width, int height) {
  m_ClassName = className ? className : "";
  return m_Window.Create(m_ClassName, x, y, width, height, true, true);
}

void CForm::SetText(const std::string& textCp932) { m_Window.SetTitle(textCp932); }

void CForm::Centre(int width, int height) {
  int sw = 0, sh = 0;
  platform::window::GetScreenSize(sw, sh);
  m_Window.SetClientSize(width, height);
  m_Window.SetPosition((sw - width) / 2, (sh - height) / 2);
}

void CForm::ShowAndActivate() {
  m_Window.Show();
  m_Window.Raise();
}

void MainWndProc(const platform::window::Event& event) {
  using platform::window::EventKind;
  switch (event.kind) {
    case EventKind::Close:
      // The window is destroyed by the close; the loop ends on the quit message.
      platform::window::PostQuit();
      break;
    case EventKind::Activate:
      if (g_pApplication) g_pApplication->m_WindowActive = 1;
      break;
    case EventKind::Deactivate:
      if (g_pApplication) g_pApplication->m_WindowActive = 0;
      break;
    default:
      break;
  }
}
