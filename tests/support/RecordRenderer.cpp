#include "tests/support/RecordRenderer.h"

#include <algorithm>
#include <iterator>

#include "core/Engine.h"

namespace kelvo_test {

RecordRenderer::RecordRenderer() {
  // Each test starts from the engine's start-up settings.
  g_RendererEngineSettings = RendererEngineSettings();
  g_RendererHooks = RendererHooks();
  // and a frame's figures (meshes drawn and culled) as the engine's frame
  // starts them: earlier tests drew without the engine's frames.
  std::fill(std::begin(g_FrameStatistics), std::end(g_FrameStatistics), 0);
  log = std::make_unique<CStdUtils>();
  log->SetEnabled(true);
  previousContext_ = g_pRenderContext;
  g_pRenderContext = &context;
  driver = new gfx::record::RecordDriver();
  gfx::record::RecordDriver* d = driver;
  CBitmapControler::SetDriverFactory([d]() -> gfx::Driver* {
    d->AddRef();
    return d;
  });
  renderer = std::make_unique<CBitmapControler>();
}

RecordRenderer::~RecordRenderer() {
  renderer.reset();
  CBitmapControler::SetDriverFactory(nullptr);
  driver->Release();
  g_pRenderContext = previousContext_;
  g_RendererEngineSettings = RendererEngineSettings();
  g_RendererHooks = RendererHooks();
}

bool RecordRenderer::Create(uint32_t frameBufferFormat, uint32_t behaviorFlags) {
  bool ok = renderer->CreateDevice(nullptr, 640, 480, 0.0f, frameBufferFormat, true, true, behaviorFlags);
  if (ok) device().ClearCalls();
  return ok;
}

}  // namespace kelvo_test
