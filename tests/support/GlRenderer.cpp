/*
 * Sets up the engine's renderer on a hidden window and points the engine's globals at it, so that
 * drawing code can run in a test. Start must succeed before anything is drawn; afterwards tests
 * draw and read the back buffer through the helpers of GfxTestDevice. The globals hold bare
 * pointers into this object, so it has to outlive the drawing code that uses them.
 */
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
  // Each global is cleared only if it still points at this object, so a renderer installed later
  // by someone else stays. The renderer goes before the shaders and the context that were set up
  // ahead of it.
  if (g_pBitmapControler == renderer.get()) g_pBitmapControler = nullptr;
  renderer.reset();
  shaders.reset();
  if (g_pRenderContext == &context) g_pRenderContext = nullptr;
  g_RendererEngineSettings = RendererEngineSettings();
}

uint32_t GlRenderer::Pixel(int x, int y) const {
  // A failed read gives 0xDEADBEEF, which the mask turns into 0x00ADBEEF.
  return SurfacePixel(renderer ? renderer->GetDevice() : nullptr, x, y) & 0x00FFFFFFu;
}

std::vector<uint32_t> GlRenderer::Pixels(int x0, int y0, int x1, int y1) const {
  std::vector<uint32_t> pixels = SurfacePixels(renderer ? renderer->GetDevice() : nullptr, x0, y0, x1, y1);
  for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
  return pixels;
}

void GlRenderer::DrawSceneRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float red, float green, float blue,
                               float alpha) {
  CBitmapControler* bc = renderer.get();
  if (!bc || !bc->GetDevice()) return;
  bc->SelectRenderTarget(CBitmapControler::TARGET_INTERMEDIATE, 0, 0);
  RenderStateBlock block;
  block.blend = alpha < 1.0f ? 0 : 4;
  block.z = 0;
  bc->ApplyRenderState(block);
  bc->SetTexture(nullptr, 1, 1);
  QuadVertex q[4];
  // Strip order: top left, top right, bottom left, bottom right.
  const int32_t xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, red, green, blue, alpha, 0, 0);
  bc->SetVertexFormat(2);
  bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
}

}  // namespace kelvo_test
