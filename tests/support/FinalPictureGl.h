// A 640 x 480 renderer on the GL device for tests of the frame's final
// picture: the picture the colour-bias program draws from the intermediate
// target (the reference every faster way of drawing it must match, pixel
// for pixel) against the frame's own end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "render/BitmapControler.h"
#include "tests/support/GlRenderer.h"

namespace kelvo_test {

class FinalPictureGl : public ::testing::Test {
protected:
  static constexpr int kWidth = 640, kHeight = 480;

  // Starts the renderer (`name` for the window) with the sample's shaders,
  // a back colour and no colour bias.
  void StartRenderer(const char *name);
  void TearDown() override;

  // The picture as the colour-bias program draws it from the intermediate
  // target, with the states the frame's end sets.
  void DrawWithTheProgram();

  // The back buffer after `scene` and the picture, drawn by the program or
  // by the frame's end. With `fillFirst`, the back buffer is filled with a
  // colour the picture must cover before it; `before` runs after that.
  std::vector<uint32_t> Picture(const std::function<void()> &scene,
                                bool program,
                                const std::function<void()> &before = nullptr);

  // Scenes whose pictures show where a draw of the picture differs: sharp
  // edges, one-pixel lines, blended colours, small rectangles of varied
  // colours everywhere, and the margin the filter reads.
  struct Scene {
    const char *what;
    std::function<void()> draw;
  };
  std::vector<Scene> Scenes();

  // Every pixel of `picture` is `program`'s.
  static void ExpectSame(const std::vector<uint32_t> &picture,
                         const std::vector<uint32_t> &program,
                         const char *what);

  GlRenderer gl;
  CBitmapControler *bc = nullptr;
  bool fillFirst = false;
};

} // namespace kelvo_test
