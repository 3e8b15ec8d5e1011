/*
 * Wraps SDL windows, input events, one-shot timers and quit signals behind a small interface with
 * Win32-like habits. InitVideo must succeed before events flow; Create calls it itself. PollEvent
 * takes one SDL event, uncounts it if it is a close request, translates it to an Event, and then
 * drops or redirects input meant for a disabled window. Signals and timers reach the loop as
 * queued SDL events, so their handling runs where the loop runs. Windows are known by SDL id in
 * the shared tables, which one lock guards for enabling and key redirection and another for
 * timers.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <csignal>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/os/Cp932.h"
#include "platform/os/Process.h"
#include "platform/window/VideoDriverLoad.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/X11Errors.h"

namespace platform::window {
namespace {
bool g_videoUp = false;
// The signal handler may write only a type like this one; ordinary code turns it into a queued
// quit later.
volatile std::sig_atomic_t g_signalled = 0;

// Quit requests and close requests of the watched window that wait in the
// queue: counted as they enter it (an event watch, on whichever thread puts
// them there) and as the loop takes them.
std::atomic<uint32_t> g_closeWatched{0};
std::atomic<int> g_closesWaiting{0};

// Both the counting and the uncounting ask this one test, so an event is judged by the same rule
// on its way in and out. A watched id of 0 matches no window.
bool IsCloseRequest(const SDL_Event& e) {
  if (e.type == SDL_QUIT) return true;
  const uint32_t watched = g_closeWatched.load(std::memory_order_relaxed);
  return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE && watched != 0 &&
         e.window.windowID == watched;
}

// Runs for each event as it is added. SDL ignores the result of an event watch, so the 1 filters
// nothing.
int CountCloseRequest(void*, SDL_Event* e) {
  if (IsCloseRequest(*e)) g_closesWaiting.fetch_add(1, std::memory_order_relaxed);
  return 1;
}

void UncountCloseRequest(const SDL_Event& e) {
  if (!IsCloseRequest(e)) return;
  // The loop ends on the quit it takes: what the shut-down runs is not
  // ended by another quit still queued.
  if (e.type == SDL_QUIT) {
    g_closesWaiting.store(0, std::memory_order_relaxed);
    return;
  }
  int waiting = g_closesWaiting.load(std::memory_order_relaxed);
  // The count must not fall below zero. After a quit has set it to 0, a close request still queued
  // is taken later, finds 0 and leaves it there; a plain decrement would give -1 and hide the next
  // request.
  while (waiting > 0 && !g_closesWaiting.compare_exchange_weak(waiting, waiting - 1, std::memory_order_relaxed)) {
  }
}
// The starting value is also what SDL_RegisterEvents returns when it fails, so one comparison
// covers both "not registered yet" and "no number to be had".
Uint32 g_timerEvent = static_cast<Uint32>(-1);

// Windows that take no input (EnableWindow false), by SDL window id.
std::mutex g_disabledLock;
// Guarded by g_disabledLock, as is g_keyRedirect. The lock is not recursive: IsDisabled and
// KeyRedirectOf take it themselves and must not be called with it held.
std::unordered_set<uint32_t> g_disabled;

// Where the key and text events of a disabled window go, by SDL window id.
std::unordered_map<uint32_t, uint32_t> g_keyRedirect;

bool IsDisabled(uint32_t id) {
  std::lock_guard<std::mutex> lock(g_disabledLock);
  return g_disabled.count(id) != 0;
}

// The window that a disabled window's key events go to; 0 when none.
uint32_t KeyRedirectOf(uint32_t id) {
  std::lock_guard<std::mutex> lock(g_disabledLock);
  auto it = g_keyRedirect.find(id);
  return it == g_keyRedirect.end() ? 0 : it->second;
}

bool IsKeyboard(EventKind k) { return k == EventKind::KeyDown || k == EventKind::KeyUp || k == EventKind::TextInput; }

// The kinds a disabled window is refused. Close, focus, paint, resize and timer events still reach
// it.
bool IsInput(EventKind k) {
  return k == EventKind::KeyDown || k == EventKind::KeyUp || k == EventKind::MouseDown ||
         k == EventKind::MouseUp || k == EventKind::MouseMove || k == EventKind::MouseWheel ||
         k == EventKind::TextInput;
}

// One-shot timers: the timer thread only queues an event; the id and the
// window id travel packed in the event's pointer. A timer stopped before its
// event is taken is forgotten here, and its event is dropped.
static_assert(sizeof(void*) >= 8, "timer ids are packed into a pointer");
std::mutex g_timerLock;
int g_nextTimer = 0;
std::unordered_map<int, SDL_TimerID> g_timers;

// Called on SDL's timer thread, so it touches neither the timer table nor its lock. Returning 0
// tells SDL not to run the timer again.
Uint32 OnOneShotTimer(Uint32, void* param) {
  SDL_Event e{};
  e.type = g_timerEvent;
  e.user.data1 = param;
  SDL_PushEvent(&e);
  return 0;
}

// Takes a fired timer off the table; false when it had been stopped.
bool TakeFiredTimer(int id) {
  std::lock_guard<std::mutex> lock(g_timerLock);
  return g_timers.erase(id) != 0;
}

// Only sets the flag: pushing an SDL event takes locks and may allocate, which is not allowed
// inside a signal handler.
extern "C" void OnTerminateSignal(int) { g_signalled = 1; }

void DeliverSignalAsQuit() {
  if (!g_signalled) return;
  // Cleared before the push, so a signal that arrives during the push sets it again and yields its
  // own quit.
  g_signalled = 0;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

SDL_Window* W(void* h) { return static_cast<SDL_Window*>(h); }

// Resets the output first, so fields that a kind does not use hold their defaults. Events with no
// counterpart come out as Other with a true result, which keeps a caller's polling loop going past
// them.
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
        case SDL_WINDOWEVENT_EXPOSED:
          out.kind = EventKind::Exposed;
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
      // Buttons other than left and right, the side buttons included, are reported as 2.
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
    case SDL_MOUSEWHEEL:
      out.kind = EventKind::MouseWheel;
      out.windowId = e.wheel.windowID;
      // A flipped wheel reports its steps with the opposite sign; negating them keeps positive as
      // away from the user.
      out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      return true;
    case SDL_TEXTINPUT:
      out.kind = EventKind::TextInput;
      out.windowId = e.text.windowID;
      out.text = e.text.text;
      return true;
    default:
      if (e.type == g_timerEvent) {
        uintptr_t packed = reinterpret_cast<uintptr_t>(e.user.data1);
        out.timerId = static_cast<int>(packed >> 32);
        out.windowId = static_cast<uint32_t>(packed & 0xFFFFFFFFu);
        // Taking the id off the table decides the kind: a timer stopped while its event was queued
        // is no longer there and becomes Other.
        out.kind = TakeFiredTimer(out.timerId) ? EventKind::Timer : EventKind::Other;
        return true;
      }
      out.kind = EventKind::Other;
      return true;
  }
}
}  // namespace

void InstallQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnTerminateSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool QuitSignalled() { return g_signalled != 0; }

void WatchCloseOf(const Window& window) { g_closeWatched.store(window.Id(), std::memory_order_relaxed); }

// The flag covers a signal not yet turned into an event, the count covers what is already queued.
bool CloseRequestWaiting() { return g_signalled != 0 || g_closesWaiting.load(std::memory_order_relaxed) > 0; }

void GatherWindowEvents() {
  if (g_videoUp) SDL_PumpEvents();
}

bool InitVideo() {
  if (g_videoUp) return true;
  FinishVideoDriverLoad();
  // Must be set before SDL starts its events, or SDL would install its own SIGINT and SIGTERM
  // handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
  // Registered once and kept across ShutdownVideo, so a later start reuses the same event number.
  if (g_timerEvent == static_cast<Uint32>(-1)) g_timerEvent = SDL_RegisterEvents(1);
  g_closesWaiting.store(0, std::memory_order_relaxed);
  SDL_AddEventWatch(CountCloseRequest, nullptr);
  InstallQuitSignals();
  // Has to follow the SDL start, since it asks which video driver is running.
  GuardAgainstVanishedWindows();
  g_videoUp = true;
  return true;
}

void ShutdownVideo() {
  if (!g_videoUp) return;
  SDL_DelEventWatch(CountCloseRequest, nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  EndVideoDriverLoad();
  g_videoUp = false;
}

// Falls back to 1920 x 1080 when video is down, the query fails or the reported width is not
// positive, so callers get a usable size.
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
  // A second Create replaces the window this object held.
  Destroy();
  if (!InitVideo()) return false;
  Uint32 flags = visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (opengl) flags |= SDL_WINDOW_OPENGL;
  std::string title = platform::os::Cp932ToUtf8(titleCp932);
  handle_ = SDL_CreateWindow(title.c_str(), x, y, width > 0 ? width : 1, height > 0 ? height : 1, flags);
  return handle_ != nullptr;
}

void Window::Destroy() {
  hasPendingPosition_ = false;
  if (handle_) {
    // The table entries are cleared while the handle still lives, because Id() reads it. These two
    // calls lock g_disabledLock themselves, so they come before the block that holds it.
    SetEnabled(true);
    RedirectKeysTo(nullptr);
    {
      // Nothing is sent on to a window that is gone.
      std::lock_guard<std::mutex> lock(g_disabledLock);
      const uint32_t id = Id();
      for (auto it = g_keyRedirect.begin(); it != g_keyRedirect.end();) {
        it = it->second == id ? g_keyRedirect.erase(it) : std::next(it);
      }
    }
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
  if (!handle_) return;
  if (!IsVisible()) {
    hasPendingPosition_ = true;
    pendingX_ = x;
    pendingY_ = y;
    return;
  }
  // A move of a visible window overrides a place still waiting from when it was hidden.
  hasPendingPosition_ = false;
  SDL_SetWindowPosition(W(handle_), x, y);
}

void Window::GetPosition(int& x, int& y) const {
  x = y = 0;
  if (!handle_) return;
  // Reports the place asked for while hidden, so a caller reads back what it set.
  if (hasPendingPosition_) {
    x = pendingX_;
    y = pendingY_;
    return;
  }
  SDL_GetWindowPosition(W(handle_), &x, &y);
}

void Window::SetClientSize(int width, int height) {
  if (handle_) SDL_SetWindowSize(W(handle_), width, height);
}

void Window::GetClientSize(int& width, int& height) const {
  width = height = 0;
  if (handle_) SDL_GetWindowSize(W(handle_), &width, &height);
}

void Window::Show() {
  if (!handle_) return;
  SDL_ShowWindow(W(handle_));
  // Mapped now, in its new frame: the place asked for while hidden.
  if (hasPendingPosition_ && IsVisible()) {
    hasPendingPosition_ = false;
    SDL_SetWindowPosition(W(handle_), pendingX_, pendingY_);
  }
}

void Window::Hide() {
  if (handle_) SDL_HideWindow(W(handle_));
}

void Window::Raise() {
  if (handle_) SDL_RaiseWindow(W(handle_));
}

void Window::SetFullScreen(bool on) {
  if (!handle_) return;
  SDL_SetWindowFullscreen(W(handle_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::IsFullScreen() const {
  return handle_ && (SDL_GetWindowFlags(W(handle_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// A plain on/off state: unlike the Win32 call, nothing is counted, and one true undoes several
// false.
void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool IsCursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

bool Window::IsVisible() const {
  return handle_ && (SDL_GetWindowFlags(W(handle_)) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::HasFocus() const {
  return handle_ && (SDL_GetWindowFlags(W(handle_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// SDL window ids start at 1, so 0 can stand for "no window" here and in the events.
uint32_t Window::Id() const { return handle_ ? SDL_GetWindowID(W(handle_)) : 0; }

void Window::SetEnabled(bool enabled) {
  if (!handle_) return;
  std::lock_guard<std::mutex> lock(g_disabledLock);
  if (enabled) {
    g_disabled.erase(Id());
  } else {
    g_disabled.insert(Id());
  }
}

bool Window::IsEnabled() const { return !handle_ || !IsDisabled(Id()); }

// Stores only ids, and the entry has effect only while this window is disabled. An invalid target,
// or the window itself, ends the redirection just as null does.
void Window::RedirectKeysTo(const Window* to) {
  if (!handle_) return;
  std::lock_guard<std::mutex> lock(g_disabledLock);
  if (to && to->IsValid() && to != this) {
    g_keyRedirect[Id()] = to->Id();
  } else {
    g_keyRedirect.erase(Id());
  }
}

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
  // Done on the raw SDL event, before translation, and for each event taken, so the count follows
  // the queue.
  UncountCloseRequest(e);
  if (!Translate(e, out)) return false;
  if (IsInput(out.kind) && out.windowId != 0 && IsDisabled(out.windowId)) {
    const uint32_t to = IsKeyboard(out.kind) ? KeyRedirectOf(out.windowId) : 0;
    // Redirection goes one step. If A sends its keys to B and B is disabled too, the event is
    // dropped, even when B has a target of its own. Mouse events are not redirected.
    if (to != 0 && !IsDisabled(to)) {
      out.windowId = to;
    } else {
      // A disabled window gets no input; the event is taken and dropped.
      out = Event{};
      out.kind = EventKind::Other;
    }
  }
  return true;
}

void StartTextInput() {
  if (g_videoUp) SDL_StartTextInput();
}

void CaptureMouse(bool on) {
  if (g_videoUp) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void GetCursorScreenPosition(int& x, int& y) {
  x = y = 0;
  if (g_videoUp) SDL_GetGlobalMouseState(&x, &y);
}

int StartOneShotTimer(uint32_t delayMs, uint32_t windowId) {
  if (!g_videoUp || g_timerEvent == static_cast<Uint32>(-1)) return 0;
  // Held until the table entry is written. A very short timer may fire before that, but
  // TakeFiredTimer then waits for the lock and finds the id.
  std::lock_guard<std::mutex> lock(g_timerLock);
  if (++g_nextTimer <= 0) g_nextTimer = 1;
  const int id = g_nextTimer;
  // The id fills the upper 32 bits and the window id the lower: timer 3 for window 7 gives
  // 0x0000000300000007, which Translate splits back into 3 and 7.
  uintptr_t packed = (static_cast<uintptr_t>(static_cast<uint32_t>(id)) << 32) | windowId;
  SDL_TimerID sdl = SDL_AddTimer(delayMs, OnOneShotTimer, reinterpret_cast<void*>(packed));
  if (sdl == 0) return 0;
  g_timers[id] = sdl;
  return id;
}

// Works also after the timer has fired but before its event is taken: erasing the entry turns that
// event into Other. Unknown or finished ids do nothing.
void StopOneShotTimer(int timerId) {
  std::lock_guard<std::mutex> lock(g_timerLock);
  auto it = g_timers.find(timerId);
  if (it == g_timers.end()) return;
  SDL_RemoveTimer(it->second);
  g_timers.erase(it);
}

// The push runs the event watch, so CloseRequestWaiting is true as soon as this returns, before
// the loop takes the quit.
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
