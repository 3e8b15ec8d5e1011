#pragma once

#include <SDL.h>

#include <cstdint>

namespace kelvo_test {

// Puts a close request of the window `id` on SDL's queue, as the window
// manager's close box does.
inline void PushWindowClose(uint32_t id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = id;
  SDL_PushEvent(&e);
}

}  // namespace kelvo_test
