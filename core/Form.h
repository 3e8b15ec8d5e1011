#pragma once
#include <memory>
#include <string>

#include "platform/window/Window.h"

// The main window.
class CForm {
 public:
  CForm();
  virtual ~CForm();

  // Creates the window with the class name, the client size and its
  // position; the window is visible from its creation.
  bool Create(const char* className, int x, int y, int width, int height);
  void SetText(const std::string& textCp932);
  // Centres the window on the screen for a client area of width x height.
  void Centre(int width, int height);
  void ShowAndActivate();

  platform::window::Window& Window() { return m_Window; }
  bool m_Drag = true;

 private:
  platform::window::Window m_Window;
  std::string m_ClassName;
};

// The main window procedure: handles one event of the main window. Returns
// false when the window is gone and the loop should end.
void MainWndProc(const platform::window::Event& event);
