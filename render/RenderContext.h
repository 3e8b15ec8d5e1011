#pragma once
#include <cstdint>

namespace platform::window {
class Window;
}

// The drawing state shared by all drawing code: main window, device, the
// late-frame flag that makes draw passes skip, the background-draw flag, the
// frame rate and the shared vectors.
class CRenderContext {
 public:
  CRenderContext() = default;
  virtual ~CRenderContext() = default;

  platform::window::Window* m_hMainWindow = nullptr;
  bool m_LateFrame = false;
  bool m_BackgroundDraw = false;
  void* m_pDirect3D = nullptr;  // the renderer's device object, once created
  void* m_pDevice = nullptr;
  int m_FrameRate = 60;
  float m_Up[3] = {0.0f, 1.0f, 0.0f};
  float m_Down[3] = {0.0f, -1.0f, 0.0f};
  float m_Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float m_Epsilon = 0.001f;
};

// The one render context, created by the application object.
extern CRenderContext* g_pRenderContext;
