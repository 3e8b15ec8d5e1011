/*
 * Creates an OpenGL context on an SDL window and passes swaps, intervals and queries on to it. The
 * other methods test the stored pointers first, so without a context they do nothing or give zero
 * sizes and empty strings. The window is borrowed: only the context is deleted here.
 */
#include "platform/gfx/gl/GlContext.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/gfx/gl/RasterThreads.h"
#include "platform/window/Window.h"

namespace platform::gfx::gl {

GlContext::~GlContext() { Destroy(); }

bool GlContext::Create(platform::window::Window& window, bool vsync) {
  Destroy();
  SDL_Window* w = static_cast<SDL_Window*>(window.NativeHandle());
  if (!w) return false;
  // SDL reads these attributes while creating the context, so they must be set before
  // SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The back buffer is a framebuffer object of the device; the window's own
  // buffer only receives the finished frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  context_ = SDL_GL_CreateContext(w);
  if (!context_) return false;
  window_ = w;
  SDL_GL_MakeCurrent(w, static_cast<SDL_GLContext>(context_));
  // Follows MakeCurrent because the swap interval applies to the current context.
  SetSwapInterval(vsync);
  // The software driver starts its rasterising threads with its first
  // context.
  KeepRasterThreadsApart();
  return true;
}

void GlContext::Destroy() {
  // Clearing the pointers makes a second call harmless, as when the destructor follows an explicit
  // Destroy.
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

void GlContext::SetSwapInterval(bool vsync) {
  if (context_) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void GlContext::DrawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

const char* GlContext::Renderer() const {
  if (!context_) return "";
  // Answers for whichever context is current; a null result becomes an empty string.
  const GLubyte* r = glGetString(GL_RENDERER);
  return r ? reinterpret_cast<const char*>(r) : "";
}

const char* GlContext::Version() const {
  if (!context_) return "";
  const GLubyte* r = glGetString(GL_VERSION);
  return r ? reinterpret_cast<const char*>(r) : "";
}

}  // namespace platform::gfx::gl
