#include "platform/window/HeldKeys.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <cstring>

namespace platform::window {
namespace {

// A connection of our own to the X server, opened at the first question
// through the libX11 that SDL loaded, and kept for the run.
struct X11Keyboard {
  Display* display = nullptr;
  int (*queryKeymap)(Display*, char*) = nullptr;
  KeyCode escape = 0;

  X11Keyboard() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto toCode = reinterpret_cast<KeyCode (*)(Display*, KeySym)>(dlsym(x11, "XKeysymToKeycode"));
    queryKeymap = reinterpret_cast<int (*)(Display*, char*)>(dlsym(x11, "XQueryKeymap"));
    if (!open || !toCode || !queryKeymap) return;
    display = open(nullptr);
    if (display) escape = toCode(display, XK_Escape);
  }
};

}  // namespace

bool IsEscapeKeyHeld() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) {
    static X11Keyboard keyboard;
    if (keyboard.display && keyboard.escape != 0) {
      char keys[32] = {};
      keyboard.queryKeymap(keyboard.display, keys);
      return (keys[keyboard.escape / 8] & (1 << (keyboard.escape % 8))) != 0;
    }
  }
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  return state && state[SDL_SCANCODE_ESCAPE] != 0;
}

}  // namespace platform::window
