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
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kBlendWidth = 640, kBlendHeight = 480;

class FinalPictureBlendGl : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRendererEngineHooks();
    ASSERT_TRUE(gl.Start("final picture blend", kBlendWidth, kBlendHeight));
    gl.context.m_BackgroundDraw = true;
    bc = gl.renderer.get();
    ASSERT_NE(bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS), nullptr) << "the sample shaders are needed";
    bc->SetBackColor(0.2f, 0.1f, 0.4f, 1.0f);
    bc->m_ColorBias.Kill();
  }
  void TearDown() override { RemoveRendererEngineHooks(); }

  // The picture as the colour-bias program draws it from the intermediate
  // target, with the states the frame's end sets.
  void DrawWithTheProgram() {
    bc->SetRenderTarget(bc->BackBufferSurface(), nullptr, 0, 0, nullptr);
    bc->ApplyRenderState(bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 1, 0, 0, 0));
    bc->SetVertexSource(bc->TLVertexDeclaration(), 0);
    bc->SetShaders(nullptr, bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS));
    const float xs[4] = {0, kBlendWidth, 0, kBlendWidth}, ys[4] = {0, 0, kBlendHeight, kBlendHeight};
    TLVertex q[4];
    for (int i = 0; i < 4; ++i) {
      const float u = xs[i] / 1024.0f + 0.5f / 1024.0f, v = ys[i] / 1024.0f + 0.5f / 1024.0f;
      q[i] = TLVertex{xs[i], ys[i], 0, 1, 0u, u, v, u, v, u, v, u, v};
    }
    bc->SetTexture(bc->m_IntermediateTarget.texture, 1, 1);
    bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TLVertex));
  }

  // The back buffer after the scene and the picture; `before` runs after
  // the back buffer was filled with a colour the picture must cover.
  std::vector<uint32_t> Picture(const std::function<void()>& scene, bool program,
                                const std::function<void()>& before = nullptr) {
    bc->BeginScene();
    scene();
    const gfx::Rect all{0, 0, kBlendWidth, kBlendHeight};
    bc->GetDevice()->ColorFill(bc->BackBufferSurface(), &all, 0xFF123456u);
    if (before) before();
    if (program) {
      DrawWithTheProgram();
    } else {
      bc->End3DScene(1);
    }
    std::vector<uint32_t> out = kelvo_test::SurfacePixels(bc->GetDevice(), 0, 0, kBlendWidth, kBlendHeight);
    bc->EndScene();
    bc->Present();
    bc->FinishPresent();
    return out;
  }

  static void ExpectSame(const std::vector<uint32_t>& picture, const std::vector<uint32_t>& program,
                         const char* what) {
    ASSERT_EQ(picture.size(), static_cast<size_t>(kBlendWidth * kBlendHeight)) << what;
    ASSERT_EQ(program.size(), picture.size()) << what;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < picture.size(); ++i)
      if (picture[i] != program[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << what << ": first at (" << first % kBlendWidth << ", " << first / kBlendWidth << ") "
                             << std::hex << picture[first] << " against " << program[first];
  }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
};

TEST_F(FinalPictureBlendGl, ThePictureIsTheColourBiasProgramsPixelForPixel) {
  struct Scene {
    const char* what;
    std::function<void()> draw;
  };
  const Scene scenes[] = {
      {"sharp edges of strong colours",
       [&] {
         for (int i = 0; i < 40; ++i)
           gl.DrawSceneRect(i * 16, (i * 37) % 400, i * 16 + 8, (i * 37) % 400 + 60, 1.0f, (i % 3) * 0.5f, 0.0f);
       }},
      {"one-pixel lines and a lone pixel",
       [&] {
         gl.DrawSceneRect(100, 0, 101, kBlendHeight, 1, 1, 1);
         gl.DrawSceneRect(0, 200, kBlendWidth, 201, 0, 1, 1);
         gl.DrawSceneRect(320, 240, 321, 241, 1, 1, 0);
       }},
      {"blended colours over a background",
       [&] {
         gl.DrawSceneRect(0, 0, kBlendWidth, kBlendHeight, 0.1f, 0.6f, 0.3f);
         gl.DrawSceneRect(50, 50, 400, 300, 0.9f, 0.2f, 0.7f, 0.5f);
         gl.DrawSceneRect(200, 150, 600, 450, 0.3f, 0.3f, 1.0f, 0.25f);
       }},
      {"small rectangles of varied colours everywhere",
       [&] {
         uint32_t seed = 7;
         auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
         for (int i = 0; i < 3000; ++i) {
           const int x = static_cast<int>(next() % (kBlendWidth + 1)), y = static_cast<int>(next() % (kBlendHeight + 1));
           const int w = 1 + static_cast<int>(next() % 12), h = 1 + static_cast<int>(next() % 12);
           gl.DrawSceneRect(x, y, x + w, y + h, (next() % 256) / 255.0f, (next() % 256) / 255.0f,
                            (next() % 256) / 255.0f, next() % 3 ? 1.0f : 0.5f);
         }
       }},
      {"the last column and row against the margin",
       [&] {
         gl.DrawSceneRect(kBlendWidth - 1, 0, kBlendWidth, kBlendHeight, 1, 1, 1);
         gl.DrawSceneRect(0, kBlendHeight - 1, kBlendWidth, kBlendHeight, 1, 0, 0);
         gl.DrawSceneRect(kBlendWidth, 0, kBlendWidth + 1, kBlendHeight + 1, 0, 1, 0);
       }},
  };
  for (const Scene& s : scenes) {
    const std::vector<uint32_t> program = Picture(s.draw, true);
    const std::vector<uint32_t> picture = Picture(s.draw, false);
    ExpectSame(picture, program, s.what);
    EXPECT_TRUE(bc->m_FinalBlendCheck.done && bc->m_FinalBlendCheck.exact)
        << s.what << ": the picture was to be the blend, the device's test draw gave other bytes";
  }
}

// Where the blend may not stand for the draw, the device draws the picture:
// under a scissor the test draw did not have (the picture keeps inside it,
// as the device's own draw of it does), and after a test draw that did not
// match.
TEST_F(FinalPictureBlendGl, TheDeviceDrawsThePictureWhereTheBlendIsNotKnownToBeIt) {
  auto scene = [&] {
    for (int i = 0; i < 20; ++i) gl.DrawSceneRect(i * 30, i * 20, i * 30 + 25, i * 20 + 90, 1.0f, 0.5f, i % 2);
  };
  // The first picture makes the test draw with the plain states.
  ExpectSame(Picture(scene, false), Picture(scene, true), "the plain picture");
  ASSERT_TRUE(bc->m_FinalBlendCheck.exact);
  gfx::Device* d = bc->GetDevice();
  auto scissor = [&] {
    d->SetScissorRect(gfx::Rect{100, 50, 300, 400});
    d->SetRenderState(gfx::RenderState::ScissorTestEnable, 1);
  };
  const std::vector<uint32_t> plain = Picture(scene, true);
  const std::vector<uint32_t> scissored = Picture(scene, false, scissor);
  d->SetRenderState(gfx::RenderState::ScissorTestEnable, 0);
  ASSERT_EQ(scissored.size(), plain.size());
  size_t outside = 0, inside = 0;
  for (int y = 0; y < kBlendHeight; ++y)
    for (int x = 0; x < kBlendWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * kBlendWidth + x;
      if (x < 100 || x >= 300 || y < 50 || y >= 400) {
        outside += (scissored[i] & 0xFFFFFFu) != 0x123456u;
      } else if (x > 100 && x < 299 && y > 50 && y < 399) {
        // The scissor's own edges are left out: there the device's draws
        // of the picture need not agree.
        inside += scissored[i] != plain[i];
      }
    }
  EXPECT_EQ(outside, 0u) << "pixels outside the scissor drawn over";
  EXPECT_EQ(inside, 0u) << "pixels inside the scissor that are not the picture's";

  bc->m_FinalBlendCheck.exact = false;
  ExpectSame(Picture(scene, false), Picture(scene, true), "after a test draw that did not match");
  EXPECT_FALSE(bc->m_FinalBlendCheck.exact) << "the check is made once for a size and its formats";
}

}  // namespace
