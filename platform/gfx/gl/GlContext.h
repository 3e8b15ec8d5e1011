#pragma once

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

  // Sets the window's GL attributes and creates the context; `vsync` asks
  // for presentation on the display's refresh.
  bool Create(platform::window::Window& window, bool vsync);
  void Destroy();
  bool IsValid() const { return context_ != nullptr; }
  void MakeCurrent();
  void SwapBuffers();
  // The driver's own description ("GL_RENDERER / GL_VERSION").
  const char* Renderer() const;

 private:
  void* context_ = nullptr;
  void* window_ = nullptr;
};

}  // namespace platform::gfx::gl
