#pragma once
#include <cstdint>
#include <string>

namespace platform::window {

// What the main loop sees of the window system, in place of window messages.
enum class EventKind {
  None,
  Quit,          // WM_QUIT: the loop ends (window closed, SIGINT, SIGTERM)
  Close,         // the user asked to close the window (WM_CLOSE)
  Activate,      // focus gained (WM_ACTIVATE, active)
  Deactivate,    // focus lost (WM_ACTIVATE, inactive)
  KeyDown,       // a key went down; `key` is the Windows virtual-key number
  KeyUp,
  MouseDown,     // `button`: 0 left, 1 right, 2 middle; x, y in client pixels
  MouseUp,
  MouseMove,
  MouseWheel,    // `wheel`: notches, positive away from the user
  TextInput,     // typed text (`text`, UTF-8), after the key-down that made it
  Exposed,       // the window must be painted again
  Timer,         // a one-shot timer of `timerId` ran out (for window `windowId`)
  Resized,
  Other,
};

struct Event {
  EventKind kind = EventKind::None;
  uint32_t windowId = 0;
  int key = 0;
  bool repeat = false;
  int button = 0;
  int x = 0;
  int y = 0;
  int wheel = 0;
  int timerId = 0;
  std::string text;
};

// SDL's video and event subsystems, started once. Under SDL_VIDEODRIVER
// offscreen (tests, CI) this needs no display.
bool InitVideo();
// SIGINT and SIGTERM become a quit request that the event queue delivers
// once the loop runs, so a run always shuts down in order and keeps its log.
// Called first thing at start-up (and again by InitVideo).
void InstallQuitSignals();
// True once SIGINT or SIGTERM arrived and the loop has not taken it yet:
// long work before the loop runs (the start-up command files) stops early.
bool QuitSignalled();
void ShutdownVideo();

class Window;
// The window whose close request ends work running long on the main thread,
// as a quit request does (the main window; the console's close only hides
// it).
void WatchCloseOf(const Window& window);
// True while a quit request or a close request of the watched window waits
// in the queue, or a quit signal arrived, and the loop has not taken it yet.
// Work running long on the main thread (a script) asks now and then and
// ends. Cheap enough to ask often.
bool CloseRequestWaiting();
// Moves what the window system holds into the queue, taking nothing from it
// (the loop handles every event as usual), so that CloseRequestWaiting
// hears of a close asked for while the main thread is busy. Main thread.
void GatherWindowEvents();

// The size of the desktop the window opens on.
void GetScreenSize(int& width, int& height);

// One top-level window. The client area is `width` x `height` pixels.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // `opengl`: the window gets an OpenGL-capable surface.
  bool Create(const std::string& titleCp932, int x, int y, int width, int height, bool visible, bool opengl);
  void Destroy();
  bool IsValid() const { return handle_ != nullptr; }

  void SetTitle(const std::string& titleCp932);
  std::string Title() const;  // code page 932
  // A hidden window takes its new place when it is shown next: moving a
  // window while its window manager frame is being taken down (just after a
  // hide) would ask the X server about a frame that is gone.
  void SetPosition(int x, int y);
  void GetPosition(int& x, int& y) const;
  void SetClientSize(int width, int height);
  void GetClientSize(int& width, int& height) const;
  void Show();
  void Hide();
  void Raise();
  // Full screen is the desktop's full screen (the back buffer is scaled to
  // it when presented); windowed, the window has its frame again.
  void SetFullScreen(bool on);
  bool IsFullScreen() const;
  bool IsVisible() const;
  bool HasFocus() const;
  uint32_t Id() const;
  // EnableWindow: a disabled window gets no key, mouse or text events.
  void SetEnabled(bool enabled);
  bool IsEnabled() const;
  // While this window is disabled, its key and text events go to `to`
  // instead of being dropped, as a modal dialog takes the keyboard from its
  // owner (the window manager may give the owner the focus a moment longer).
  // Null ends it.
  void RedirectKeysTo(const Window* to);
  // The SDL_Window*, for the other platform pieces (GL context, input).
  void* NativeHandle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  bool hasPendingPosition_ = false;
  int pendingX_ = 0;
  int pendingY_ = 0;
};

// PeekMessage without removing: true when an event waits.
bool HasPendingEvent();
// Takes the next waiting event; false when none waits.
bool PollEvent(Event& out);
// Puts a quit request at the end of the queue (PostQuitMessage).
void PostQuit();

// Typed-text events (on by default in SDL; the console asks again when it opens).
void StartTextInput();

// The mouse cursor over our windows (ShowCursor).
void ShowCursor(bool show);
bool IsCursorShown();

// Mouse capture while a button is held (SetCapture, ReleaseCapture).
void CaptureMouse(bool on);
// The cursor position in desktop coordinates (GetCursorPos).
void GetCursorScreenPosition(int& x, int& y);

// A one-shot timer: after `delayMs` a Timer event for `windowId` arrives on
// the main thread's queue. Returns the timer's id (never 0), 0 on failure.
int StartOneShotTimer(uint32_t delayMs, uint32_t windowId);
void StopOneShotTimer(int timerId);

// The window that has the keyboard focus, by id (0: none of ours). Headless
// runs treat the main window as the foreground window.
bool IsForeground(const Window& w);

}  // namespace platform::window
