#include "platform/window/Window.h"

#include <SDL.h>
#include <signal.h>

#include <csignal>

#include "platform/os/Cp932.h"
#include "platform/os/Process.h"
#include "platform/window/VirtualKeys.h"

namespace platform::window {
namespace {
bool g_videoUp = false;
volatile std::sig_atomic_t g_signalled = 0;

extern "C" void OnTerminateSignal(int) { g_signalled = 1; }

// SIGINT and SIGTERM end the loop like a window close, so a run always
// shuts down in order and keeps its log.
void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnTerminateSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

void DeliverSignalAsQuit() {
  if (!g_signalled) return;
  g_signalled = 0;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

SDL_Window* W(void* h) { return static_cast<SDL_Window*>(h); }

bool Translate(const SDL_Event& e, Event& out) {
  out = Event{};
  switch (e.type) {
    case SDL_QUIT:
      out.kind = EventKind::Quit;
      return true;
    case SDL_WINDOWEVENT:
      out.windowId = e.window.windowID;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = EventKind::Close;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.kind = EventKind::Activate;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.kind = EventKind::Deactivate;
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.kind = EventKind::Resized;
          out.x = e.window.data1;
          out.y = e.window.data2;
          return true;
        default:
          out.kind = EventKind::Other;
          return true;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      out.windowId = e.key.windowID;
      out.key = VirtualKeyFromScancode(e.key.keysym.scancode);
      out.repeat = e.key.repeat != 0;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
      out.windowId = e.button.windowID;
      out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      out.x = e.button.x;
      out.y = e.button.y;
      return true;
    case SDL_MOUSEMOTION:
      out.kind = EventKind::MouseMove;
      out.windowId = e.motion.windowID;
      out.x = e.motion.x;
      out.y = e.motion.y;
      return true;
    default:
      out.kind = EventKind::Other;
      return true;
  }
}
}  // namespace

bool InitVideo() {
  if (g_videoUp) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  InstallSignalHandlers();
  g_videoUp = true;
  return true;
}

void ShutdownVideo() {
  if (!g_videoUp) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  g_videoUp = false;
}

void GetScreenSize(int& width, int& height) {
  SDL_DisplayMode mode;
  if (g_videoUp && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = 1920;
    height = 1080;
  }
}

Window::~Window() { Destroy(); }

bool Window::Create(const std::string& titleCp932, int x, int y, int width, int height, bool visible, bool opengl) {
  Destroy();
  if (!InitVideo()) return false;
  Uint32 flags = visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (opengl) flags |= SDL_WINDOW_OPENGL;
  std::string title = platform::os::Cp932ToUtf8(titleCp932);
  handle_ = SDL_CreateWindow(title.c_str(), x, y, width > 0 ? width : 1, height > 0 ? height : 1, flags);
  return handle_ != nullptr;
}

void Window::Destroy() {
  if (handle_) {
    SDL_DestroyWindow(W(handle_));
    handle_ = nullptr;
  }
}

void Window::SetTitle(const std::string& titleCp932) {
  if (handle_) SDL_SetWindowTitle(W(handle_), platform::os::Cp932ToUtf8(titleCp932).c_str());
}

std::string Window::Title() const {
  if (!handle_) return std::string();
  return platform::os::Utf8ToCp932(SDL_GetWindowTitle(W(handle_)));
}

void Window::SetPosition(int x, int y) {
  if (handle_) SDL_SetWindowPosition(W(handle_), x, y);
}

void Window::GetPosition(int& x, int& y) const {
  x = y = 0;
  if (handle_) SDL_GetWindowPosition(W(handle_), &x, &y);
}

void Window::SetClientSize(int width, int height) {
  if (handle_) SDL_SetWindowSize(W(handle_), width, height);
}

void Window::GetClientSize(int& width, int& height) const {
  width = height = 0;
  if (handle_) SDL_GetWindowSize(W(handle_), &width, &height);
}

void Window::Show() {
  if (handle_) SDL_ShowWindow(W(handle_));
}

void Window::Hide() {
  if (handle_) SDL_HideWindow(W(handle_));
}

void Window::Raise() {
  if (handle_) SDL_RaiseWindow(W(handle_));
}

bool Window::IsVisible() const {
  return handle_ && (SDL_GetWindowFlags(W(handle_)) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::HasFocus() const {
  return handle_ && (SDL_GetWindowFlags(W(handle_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

uint32_t Window::Id() const { return handle_ ? SDL_GetWindowID(W(handle_)) : 0; }

bool HasPendingEvent() {
  if (!g_videoUp) return false;
  DeliverSignalAsQuit();
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool PollEvent(Event& out) {
  if (!g_videoUp) return false;
  DeliverSignalAsQuit();
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return false;
  return Translate(e, out);
}

void PostQuit() {
  if (!g_videoUp) return;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

bool IsForeground(const Window& w) {
  if (!w.IsValid()) return false;
  if (platform::os::IsHeadless()) return true;
  return w.HasFocus();
}

}  // namespace platform::window
