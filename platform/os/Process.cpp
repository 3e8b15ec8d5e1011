/*
 * Finds out whether a real display is in use and sends messages to match: to an SDL box when there
 * is one, to standard error when there is none or when SDL fails to show the box.
 */
#include "platform/os/Process.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/Cp932.h"

namespace platform::os {

bool IsHeadless() {
  const char* h = std::getenv("KELVO_HEADLESS");
  // Unset, empty or exactly "0" leaves the decision to the video driver; other text, even "00",
  // means headless.
  if (h && *h && std::strcmp(h, "0") != 0) return true;
  const char* v = std::getenv("SDL_VIDEODRIVER");
  if (v && (std::strcmp(v, "offscreen") == 0 || std::strcmp(v, "dummy") == 0)) return true;
  return false;
}

void ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon) {
  std::string t = Cp932ToUtf8(title);
  std::string m = Cp932ToUtf8(text);
  if (IsHeadless()) {
    std::fprintf(stderr, "[%s] %s\n", t.c_str(), m.c_str());
    return;
  }
  Uint32 flags = icon == MessageBoxIcon::Error         ? SDL_MESSAGEBOX_ERROR
                 : icon == MessageBoxIcon::Information ? SDL_MESSAGEBOX_INFORMATION
                                                       : SDL_MESSAGEBOX_WARNING;
  if (SDL_ShowSimpleMessageBox(flags, t.c_str(), m.c_str(), nullptr) != 0) {
    std::fprintf(stderr, "[%s] %s\n", t.c_str(), m.c_str());
  }
}

void AbnormalExit() {
  std::fputs("\nabnormal program termination\n", stderr);
  // _Exit runs no exit handlers or static destructors and need not flush streams, so the message
  // is flushed here.
  std::fflush(stderr);
  std::_Exit(3);
}

}  // namespace platform::os
