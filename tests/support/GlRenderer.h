#pragma once
// The renderer on the OpenGL device of a hidden window, with the sample's
// built-in shaders, for headless read-back tests of drawing code. Start
// sets what the drawing code reads (the engine settings, a log, the render
// context, g_pBitmapControler); the destructor clears it again.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/support/SampleShaderResources.h"

namespace kelvo_test {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // A windowed device of that size; false when the window or the device
  // could not be made.
  bool Start(const char* title, int width, int height);
  // A back-buffer pixel as 0x00RRGGBB.
  uint32_t Pixel(int x, int y) const;
  // The back-buffer pixels of [x0, x1) x [y0, y1) as 0x00RRGGBB, row by row,
  // read in one lock; empty when they cannot be read.
  std::vector<uint32_t> Pixels(int x0, int y0, int x1, int y1) const;
  // A rectangle of one colour drawn into the intermediate target, as a
  // scene draws, in render pixels: opaque, or below an alpha of 1 blended
  // by its alpha.
  void DrawSceneRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float red, float green, float blue,
                     float alpha = 1.0f);

  std::unique_ptr<CStdUtils> log;
  CRenderContext context;
  platform::window::Window window;
  std::unique_ptr<SampleShaderResources> shaders;
  std::unique_ptr<CBitmapControler> renderer;
};

}  // namespace kelvo_test
