#pragma once

namespace platform::window {
class Window;
}

// The per-frame keyboard, mouse and game-controller state.
class CInputController {
 public:
  CInputController();
  virtual ~CInputController();

  // Creates the devices whose capture flag is on: mouse, keyboard, the
  // first game controller, in that order.
  bool Initialize(platform::window::Window* mainWindow, bool mouse, bool keyboard, bool gameController);
  // Once per frame: clears the frame's state and reads the devices while
  // the application's window is active.
  void Update();

 private:
  platform::window::Window* m_Window = nullptr;
  bool m_Mouse = false;
  bool m_Keyboard = false;
  bool m_GameController = false;
};

// The one instance, created and deleted by the engine object.
extern CInputController* g_pInputController;
