#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/Window.h"

class CProfiler;

// A window procedure: handles one event of its window.
using FormProc = void (*)(const platform::window::Event& event);

// Window styles, by their Windows numbers.
constexpr uint32_t kFormStylePopup = 0x80000000u;
constexpr uint32_t kFormStyleVisible = 0x10000000u;
constexpr uint32_t kFormStyleCaption = 0x00C00000u;
constexpr uint32_t kFormStyleSysMenu = 0x00080000u;

// A top-level window that remembers its position in
// "setting\profile\" + class name + ".txt" (keys "left" and "top").
class CForm {
 public:
  CForm();
  // Stops the hide timer. The position is saved when the window closed;
  // a window still open here (the run ended by a signal) saves it now.
  virtual ~CForm();
  CForm(const CForm&) = delete;
  CForm& operator=(const CForm&) = delete;

  // Makes the client area width x height, position kept.
  virtual bool ResizeClient(int width, int height);
  // Moves the window so that a client area of width x height is centred.
  // A window manager that is still placing the window after a resize may
  // put it back where it was: for the next frames `KeepCentred` moves it
  // to the centre again when it is elsewhere.
  virtual void Centre(int width, int height);
  // Once a frame.
  void KeepCentred();
  // Hides the window after `delayMs` (a Timer event to the procedure).
  virtual int StartHideTimer(uint32_t delayMs);
  virtual void SavePosition();
  virtual void Hide();
  virtual void ShowForAWhile(uint32_t delayMs);
  virtual void ShowNoActivate();
  virtual void ShowAndActivate();
  // The window is going away: its position is saved.
  virtual void OnDestroy();
  // Opens the position file, creates the window at the saved position (or
  // the default one) with the class name as its name, and sizes its client
  // area. The instance and the extended style have no meaning here.
  virtual bool Create(void* instance, const char* className, FormProc proc, uint32_t style, uint32_t exStyle,
                      int width, int height, int defaultX, int defaultY);

  void SetText(const std::string& textCp932);
  // EnableWindow: a disabled window gets no keys or mouse input.
  void SetEnabled(bool enabled) { m_Window.SetEnabled(enabled); }
  bool IsEnabled() const { return m_Window.IsEnabled(); }
  platform::window::Window& Window() { return m_Window; }
  FormProc Proc() const { return m_Proc; }
  const std::string& ClassName() const { return m_ClassName; }

  int m_HideTimer = 0;
  // When off, the mouse does not move the window (the main window's is off).
  uint8_t m_Drag = 1;
  int16_t m_DragOffsetX = 0;
  int16_t m_DragOffsetY = 0;
  uint8_t m_Dragging = 0;

 private:
  platform::window::Window m_Window;
  std::unique_ptr<CProfiler> m_pProfile;
  std::string m_ClassName;
  FormProc m_Proc = nullptr;
  bool m_Destroyed = false;
  int m_CentreFrames = 0;
  int m_CentreX = 0;
  int m_CentreY = 0;
};

// The position file of a window class.
std::string FormPositionFile(const std::string& className);
// A saved coordinate: a decimal integer, blanks around it allowed. False
// for anything else (the default position is used then).
bool ParseFormCoordinate(const std::string& text, int& out);
// Where a size is placed to be centred on a screen: halves toward zero.
inline int CentredCoordinate(int screen, int size) { return (screen - size) / 2; }

// Operations of other subsystems that the main window and the console call.
// Each owner sets its hook when it is created; a null hook does nothing.
struct FormHooks {
  // CBitmapControler::SetDialogBoxMode (1 while the console is open).
  void (*SetDialogBoxMode)(int on) = nullptr;
  // CBitmapControler::SaveSnapshot.
  void (*SaveSnapshot)() = nullptr;
  // Plays the sound effect (resource kind 2) of that name once, at no
  // position, when it exists (CResourceController::GetResource, CSound::Play).
  void (*PlaySoundEffect)(const char* name) = nullptr;
  // CResourceController::ReloadKind of a kind 0 to 17, then
  // CStatusWindow::UpdateTexture while the status window is alive.
  void (*ReloadKind)(int kind) = nullptr;
};
extern FormHooks g_FormHooks;

// The main window procedure: close, activation, Esc (the console), F11
// (a screenshot), dragging and the hide timer.
void MainWndProc(const platform::window::Event& event);

// The placements of other programs' desktop windows, saved at start-up and
// put back at shut-down where the window system lets a program do that.
// Here it does not: both succeed and do nothing.
bool SaveDesktopWindowPlacements();
bool RestoreDesktopWindowPlacements();
