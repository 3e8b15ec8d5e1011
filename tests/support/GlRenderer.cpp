#include "tests/support/GlRenderer.h"

#include "tests/support/GfxTestDevice.h"

namespace kelvo_test {

bool GlRenderer::Start(const char* title, int width, int height) {
  g_RendererEngineSettings = RendererEngineSettings();
  log = std::make_unique<CStdUtils>();
  g_pRenderContext = &context;
  if (!window.Create(title, 0, 0, width, height, false, true)) return false;
  shaders = std::make_unique<SampleShaderResources>();
  renderer = std::make_unique<CBitmapControler>();
  g_pBitmapControler = renderer.get();
  return renderer->Initialize(&window, width, height, false, false);
}

GlRenderer::~GlRenderer() {
  if (g_pBitmapControler == renderer.get()) g_pBitmapControler = nullptr;
  renderer.reset();
  shaders.reset();
  if (g_pRenderContext == &context) g_pRenderContext = nullptr;
  g_RendererEngineSettings = RendererEngineSettings();
}

uint32_t GlRenderer::Pixel(int x, int y) const {
  return SurfacePixel(renderer ? renderer->GetDevice() : nullptr, x, y) & 0x00FFFFFFu;
}

}  // namespace kelvo_test
