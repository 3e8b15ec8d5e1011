// The demo controller's letterbox bars read back from a headless frame: a
// black bar of 96 virtual pixels at the top and at the bottom, the scene
// between them untouched.
#include <gtest/gtest.h>

#include "games/DemoGameController.h"
#include "tests/support/GlRenderer.h"

namespace {

// Rendered at the virtual size, so a virtual pixel is a render pixel.
constexpr int kWidth = 1024, kHeight = 768;

// The brightest pixel (sum of the channels) of a row span.
int Brightest(const kelvo_test::GlRenderer& gl, int y0, int y1) {
  const std::vector<uint32_t> pixels = gl.Pixels(0, y0, kWidth, y1);
  if (pixels.empty()) ADD_FAILURE() << "the back buffer could not be read";
  int brightest = 0;
  for (size_t row = 0; row < pixels.size(); row += kWidth) {
    for (int x = 0; x < kWidth; x += 7) {
      const uint32_t p = pixels[row + x];
      const int sum = static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
      if (sum > brightest) brightest = sum;
    }
  }
  return brightest;
}

TEST(DemoGameDrawGl, LetterboxBarsAtTheTopAndTheBottom) {
  kelvo_test::GlRenderer gl;
  ASSERT_TRUE(gl.Start("demo game test", kWidth, kHeight));
  CDemoGameController demo;
  gl.renderer->SetBackColor(1.0f, 1.0f, 1.0f, 1.0f);
  gl.renderer->BeginScene();
  demo.Draw2D();
  gl.renderer->End3DScene();
  gl.renderer->EndScene();
  EXPECT_TRUE(gl.renderer->Present());

  EXPECT_LT(Brightest(gl, 0, 95), 3 * 8) << "top bar";
  for (int y : {97, 384, 670}) EXPECT_GT(gl.Pixel(kWidth / 2, y) & 0xFF, 250u) << "between the bars, row " << y;
  EXPECT_LT(Brightest(gl, 673, kHeight), 3 * 8) << "bottom bar";
}

}  // namespace
