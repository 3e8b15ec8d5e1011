/*
 * Replaces Xlib's process-wide error handler with one that swallows BadWindow and passes other
 * errors to the handler it displaced. The install needs SDL's video running on X11, and does
 * nothing elsewhere.
 */
#include "platform/window/X11Errors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace platform::window {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler g_previous = nullptr;
bool g_installed = false;
std::atomic<int> g_passed{0};

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) {
    // The counter's old value is 0 only once, so the message is printed for the first error alone.
    if (g_passed.fetch_add(1) == 0) {
      std::fprintf(stderr, "X11 - request %d on a window that is gone, ignored\n",
                   static_cast<int>(error->request_code));
    }
    return 0;
  }
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void GuardAgainstVanishedWindows() {
  if (g_installed) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // SDL has loaded libX11 already; its handle is taken without loading it
  // again, so the engine does not link X11 itself.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
  if (set) {
    g_previous = set(OnXError);
    g_installed = true;
  }
  // Gives back only the reference taken here; SDL's own keeps the library, and the installed
  // handler's caller, loaded.
  dlclose(x11);
}

int VanishedWindowErrors() { return g_passed.load(); }

}  // namespace platform::window
