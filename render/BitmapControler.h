#pragma once
#include <cstdint>
#include <memory>

namespace platform::window {
class Window;
}
namespace platform::gfx::gl {
class GlContext;
}

// The renderer: owns the drawing device and runs the frame's begin, end and
// present.
class CBitmapControler {
 public:
  CBitmapControler();
  virtual ~CBitmapControler();

  // Opens "kelvo.ini" (no key is read) and creates the device for the main
  // window with the render size, vertical sync and frame-rate-limiter flags.
  bool Initialize(platform::window::Window* mainWindow, int width, int height, bool vsync, bool limiter);
  void Release();

  void BeginUpdate();
  void EndUpdate();
  void BeginScene();
  void End3DScene();
  void EndScene();
  // Presents the frame; false when the device was lost and not recovered.
  bool Present();
  void SetBackColor(float r, float g, float b, float a);

  bool HasDevice() const;
  // The present parameters' windowed flag.
  bool IsWindowed() const { return m_Windowed; }
  void SetWindowed(bool windowed) { m_Windowed = windowed; }

 private:
  std::unique_ptr<platform::gfx::gl::GlContext> m_Context;
  platform::window::Window* m_Window = nullptr;
  bool m_Windowed = true;
  bool m_InScene = false;
  float m_BackColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The one instance, created and deleted by the engine object.
extern CBitmapControler* g_pBitmapControler;
