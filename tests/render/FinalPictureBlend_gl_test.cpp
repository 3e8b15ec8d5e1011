// The final picture drawn 1:1 over the whole back buffer is written by the
// main thread as the blend of each texel with its neighbours: the picture
// must be the colour-bias program's draw, pixel for pixel, over sharp edges,
// one-pixel lines, blended colours, varied colours and the margin the
// filter reads; where a state the device's test draw did not have shapes
// the draw, or the test draw did not match, the device draws it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/EngineRendererHooks.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RendererEngineHooks.h"
#include "render/VertexRecords.h"
#include "tests/support/FinalPictureGl.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"

namespace {

class FinalPictureBlendGl : public kelvo_test::FinalPictureGl {
protected:
  void SetUp() override {
    StartRenderer("final picture blend");
    fillFirst = true;
  }
};

TEST_F(FinalPictureBlendGl, ThePictureIsTheColourBiasProgramsPixelForPixel) {
  for (const Scene &s : Scenes()) {
    const std::vector<uint32_t> program = Picture(s.draw, true);
    const std::vector<uint32_t> picture = Picture(s.draw, false);
    ExpectSame(picture, program, s.what);
    EXPECT_TRUE(bc->m_FinalBlendCheck.done && bc->m_FinalBlendCheck.exact)
        << s.what
        << ": the picture was to be the blend, the device's test draw gave "
           "other bytes";
  }
}

// Where the blend may not stand for the draw, the device draws the picture:
// under a scissor the test draw did not have (the picture keeps inside it,
// as the device's own draw of it does), and after a test draw that did not
// match.
TEST_F(FinalPictureBlendGl,
       TheDeviceDrawsThePictureWhereTheBlendIsNotKnownToBeIt) {
  auto scene = [&] {
    for (int i = 0; i < 20; ++i)
      gl.DrawSceneRect(i * 30, i * 20, i * 30 + 25, i * 20 + 90, 1.0f, 0.5f,
                       i % 2);
  };
  // The first picture makes the test draw with the plain states.
  ExpectSame(Picture(scene, false), Picture(scene, true), "the plain picture");
  ASSERT_TRUE(bc->m_FinalBlendCheck.exact);
  gfx::Device *d = bc->GetDevice();
  auto scissor = [&] {
    d->SetScissorRect(gfx::Rect{100, 50, 300, 400});
    d->SetRenderState(gfx::RenderState::ScissorTestEnable, 1);
  };
  const std::vector<uint32_t> plain = Picture(scene, true);
  const std::vector<uint32_t> scissored = Picture(scene, false, scissor);
  d->SetRenderState(gfx::RenderState::ScissorTestEnable, 0);
  ASSERT_EQ(scissored.size(), plain.size());
  size_t outside = 0, inside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * kWidth + x;
      if (x < 100 || x >= 300 || y < 50 || y >= 400) {
        outside += (scissored[i] & 0xFFFFFFu) != 0x123456u;
      } else if (x > 100 && x < 299 && y > 50 && y < 399) {
        // The scissor's own edges are left out: there the device's draws
        // of the picture need not agree.
        inside += scissored[i] != plain[i];
      }
    }
  EXPECT_EQ(outside, 0u) << "pixels outside the scissor drawn over";
  EXPECT_EQ(inside, 0u)
      << "pixels inside the scissor that are not the picture's";

  bc->m_FinalBlendCheck.exact = false;
  ExpectSame(Picture(scene, false), Picture(scene, true),
             "after a test draw that did not match");
  EXPECT_FALSE(bc->m_FinalBlendCheck.exact)
      << "the check is made once for a size and its formats";
}

} // namespace
