#include "render/BitmapControler.h"

CBitmapControler* g_pBitmapControler = nullptr;

#include <SDL_opengl.h>

#include <cstdio>

#include "foundation/StdUtils.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/os/HostPath.h"
#include "platform/window/Window.h"
#include "render/RenderContext.h"

CBitmapControler::CBitmapControler() = default;

CBitmapControler::~CBitmapControler() { Release(); }

bool CBitmapControler::Initialize(platform::window::Window* mainWindow, int width, int height, bool vsync,
                                  bool limiter) {
  // The settings file is opened as it always was; no key is read from it.
  if (FILE* ini = std::fopen(platform::os::HostPath("kelvo.ini").c_str(), "rb")) std::fclose(ini);
  if (!mainWindow || !mainWindow->IsValid()) return false;
  m_Window = mainWindow;
  m_Context = std::make_unique<platform::gfx::gl::GlContext>();
  if (!m_Context->Create(*mainWindow, vsync && !m_Windowed)) {
    m_Context.reset();
    return false;
  }
  GetStdUtils().Report("CBitmapControler::Initialize", m_Context->Renderer());
  if (g_pRenderContext) {
    g_pRenderContext->m_hMainWindow = mainWindow;
    g_pRenderContext->m_pDevice = m_Context.get();
  }
  (void)width;
  (void)height;
  (void)limiter;
  return true;
}

void CBitmapControler::Release() {
  if (g_pRenderContext && g_pRenderContext->m_pDevice == m_Context.get()) g_pRenderContext->m_pDevice = nullptr;
  m_Context.reset();
}

bool CBitmapControler::HasDevice() const { return m_Context && m_Context->IsValid(); }

void CBitmapControler::BeginUpdate() {}
void CBitmapControler::EndUpdate() {}

void CBitmapControler::BeginScene() {
  if (!HasDevice() || (g_pRenderContext && g_pRenderContext->m_LateFrame)) return;
  m_Context->MakeCurrent();
  int w = 0, h = 0;
  m_Window->GetClientSize(w, h);
  glViewport(0, 0, w, h);
  glClearColor(m_BackColor[0], m_BackColor[1], m_BackColor[2], m_BackColor[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  m_InScene = true;
}

void CBitmapControler::End3DScene() {}

void CBitmapControler::EndScene() { m_InScene = false; }

bool CBitmapControler::Present() {
  if (!HasDevice() || (g_pRenderContext && g_pRenderContext->m_LateFrame)) return true;
  m_Context->SwapBuffers();
  return true;
}

void CBitmapControler::SetBackColor(float r, float g, float b, float a) {
  m_BackColor[0] = r;
  m_BackColor[1] = g;
  m_BackColor[2] = b;
  m_BackColor[3] = a;
}
