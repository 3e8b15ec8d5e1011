/*
 * Fills the process-wide table of GL function pointers by expanding the list in GlApi.h into one
 * lookup per entry; a context must be current when it loads.
 */
#include "platform/gfx/gl/GlApi.h"

#include <SDL.h>

namespace gfx::gl {

bool Api::Load(const char** missing) {
#define KELVO_GL_LOAD(type, name)                                                \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));             \
  if (!name) {                                                                   \
    if (missing) *missing = "gl" #name;                                          \
    return false;                                                                \
  }
  // Stops at the first missing entry: earlier pointers stay set, later ones keep their former
  // values.
  KELVO_GL_FUNCTIONS(KELVO_GL_LOAD)
#undef KELVO_GL_LOAD
  return true;
}

Api& GL() {
  static Api api;
  return api;
}

}  // namespace gfx::gl
