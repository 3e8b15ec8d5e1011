#pragma once
#include <cstdint>

namespace platform::window {
class Window;
}

namespace platform::gfx::gl {

// An OpenGL compatibility-profile context on a window (4.5 where the driver
// has it; Mesa's llvmpipe does, headless included).
class GlContext {
 public:
  GlContext() = default;
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Sets the GL attributes and creates the context on the window; `vsync`
  // asks for presentation on the display's refresh.
  bool Create(platform::window::Window& window, bool vsync);
  void Destroy();
  bool IsValid() const { return context_ != nullptr; }
  void MakeCurrent();
  void SwapBuffers();
  void SetSwapInterval(bool vsync);
  // The window's drawable size in pixels.
  void DrawableSize(int& width, int& height) const;
  // The driver's own description (GL_RENDERER).
  const char* Renderer() const;
  const char* Version() const;

 private:
  void* context_ = nullptr;
  void* window_ = nullptr;
};

}  // namespace platform::gfx::gl

namespace gfx::gl {
using GlContext = platform::gfx::gl::GlContext;
}  // namespace gfx::gl
