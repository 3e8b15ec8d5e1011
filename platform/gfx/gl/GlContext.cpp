#include "platform/gfx/gl/GlContext.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/window/Window.h"

namespace platform::gfx::gl {

GlContext::~GlContext() { Destroy(); }

bool GlContext::Create(platform::window::Window& window, bool vsync) {
  Destroy();
  SDL_Window* w = static_cast<SDL_Window*>(window.NativeHandle());
  if (!w) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  context_ = SDL_GL_CreateContext(w);
  if (!context_) {
    // Any context is better than none: the driver may lack 4.5.
    SDL_GL_ResetAttributes();
    context_ = SDL_GL_CreateContext(w);
  }
  if (!context_) return false;
  window_ = w;
  SDL_GL_MakeCurrent(w, static_cast<SDL_GLContext>(context_));
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  return true;
}

void GlContext::Destroy() {
  if (context_) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  window_ = nullptr;
}

void GlContext::MakeCurrent() {
  if (context_) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void GlContext::SwapBuffers() {
  if (context_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

const char* GlContext::Renderer() const {
  if (!context_) return "";
  const GLubyte* r = glGetString(GL_RENDERER);
  return r ? reinterpret_cast<const char*>(r) : "";
}

}  // namespace platform::gfx::gl
