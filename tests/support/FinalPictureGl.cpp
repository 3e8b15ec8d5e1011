/*
 * Renders a scene, turns it into the final picture in one of two ways and reads the pixels back
 * for comparison. StartRenderer must succeed first, since it sets the renderer the drawing methods
 * use and installs the hooks that TearDown removes. Picture then runs one whole frame, ending it
 * either with the reference quad or with the renderer's own 3D end. Scenes supplies the inputs,
 * and ExpectSame compares the two results.
 */
#include "tests/support/FinalPictureGl.h"

#include "core/EngineRendererHooks.h"
#include "render/BitmapControlerInternal.h"
#include "render/RendererEngineHooks.h"
#include "render/VertexRecords.h"
#include "tests/support/GfxTestDevice.h"

namespace kelvo_test {

void FinalPictureGl::StartRenderer(const char *name) {
  InstallRendererEngineHooks();
  // A failed assertion leaves only this function, with bc still null here, so the calling test
  // must check for it before drawing.
  ASSERT_TRUE(gl.Start(name, kWidth, kHeight));
  gl.context.m_BackgroundDraw = true;
  bc = gl.renderer.get();
  ASSERT_NE(bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS), nullptr)
      << "the sample shaders are needed";
  bc->SetBackColor(0.2f, 0.1f, 0.4f, 1.0f);
  bc->m_ColorBias.Kill();
}

void FinalPictureGl::TearDown() { RemoveRendererEngineHooks(); }

void FinalPictureGl::DrawWithTheProgram() {
  bc->SetRenderTarget(bc->BackBufferSurface(), nullptr, 0, 0, nullptr);
  bc->ApplyRenderState(
      bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 1, 0, 0, 0));
  bc->SetVertexSource(bc->TLVertexDeclaration(), 0);
  bc->SetShaders(nullptr, bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS));
  // The corners are in strip order: top left, top right, bottom left, bottom right.
  const float xs[4] = {0, kWidth, 0, kWidth}, ys[4] = {0, 0, kHeight, kHeight};
  TLVertex q[4];
  for (int i = 0; i < 4; ++i) {
    // Positions become coordinates of a 1024 x 1024 texture, moved by half a texel: x = 640 gives
    // 640.5 / 1024, about 0.6255.
    const float u = xs[i] / 1024.0f + 0.5f / 1024.0f,
                v = ys[i] / 1024.0f + 0.5f / 1024.0f;
    q[i] = TLVertex{xs[i], ys[i], 0, 1, 0u, u, v, u, v, u, v, u, v};
  }
  bc->SetTexture(bc->m_IntermediateTarget.texture, 1, 1);
  bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q,
                                   sizeof(TLVertex));
}

std::vector<uint32_t>
FinalPictureGl::Picture(const std::function<void()> &scene, bool program,
                        const std::function<void()> &before) {
  bc->BeginScene();
  scene();
  // A pixel the picture fails to cover keeps this colour and shows up in the comparison.
  if (fillFirst) {
    const gfx::Rect all{0, 0, kWidth, kHeight};
    bc->GetDevice()->ColorFill(bc->BackBufferSurface(), &all, 0xFF123456u);
  }
  if (before)
    before();
  if (program) {
    DrawWithTheProgram();
  } else {
    bc->End3DScene(1);
  }
  // The pixels are read before Present, since a back buffer need not keep its contents afterwards.
  std::vector<uint32_t> out =
      SurfacePixels(bc->GetDevice(), 0, 0, kWidth, kHeight);
  bc->EndScene();
  bc->Present();
  bc->FinishPresent();
  return out;
}

// The functions capture the fixture, so they must not be called after it is gone.
std::vector<FinalPictureGl::Scene> FinalPictureGl::Scenes() {
  return {
      {"sharp edges of strong colours",
       [&] {
         // Bars 8 pixels wide start every 16 pixels. Their tops wrap at 400 (i = 11 gives 407 %
         // 400 = 7), so the lowest bottom edge stays within 459.
         for (int i = 0; i < 40; ++i)
           gl.DrawSceneRect(i * 16, (i * 37) % 400, i * 16 + 8,
                            (i * 37) % 400 + 60, 1.0f, (i % 3) * 0.5f, 0.0f);
       }},
      {"one-pixel lines and a lone pixel",
       [&] {
         // Right and bottom edges are exclusive, so 100 to 101 is a single column.
         gl.DrawSceneRect(100, 0, 101, kHeight, 1, 1, 1);
         gl.DrawSceneRect(0, 200, kWidth, 201, 0, 1, 1);
         gl.DrawSceneRect(320, 240, 321, 241, 1, 1, 0);
       }},
      {"blended colours over a background",
       [&] {
         gl.DrawSceneRect(0, 0, kWidth, kHeight, 0.1f, 0.6f, 0.3f);
         gl.DrawSceneRect(50, 50, 400, 300, 0.9f, 0.2f, 0.7f, 0.5f);
         // This overlaps the previous rectangle from (200, 150) to (400, 300), where both blend
         // over the background.
         gl.DrawSceneRect(200, 150, 600, 450, 0.3f, 0.3f, 1.0f, 0.25f);
       }},
      {"small rectangles of varied colours everywhere",
       [&] {
         // The seed is set inside the function, so each call draws the same rectangles; otherwise
         // the two pictures of a comparison would show different scenes.
         uint32_t seed = 7;
         auto next = [&] {
           return (seed = seed * 1664525u + 1013904223u) >> 8;
         };
         for (int i = 0; i < 3000; ++i) {
           // x can be 640 and y 480, so some rectangles start just outside the picture.
           const int x = static_cast<int>(next() % (kWidth + 1)),
                     y = static_cast<int>(next() % (kHeight + 1));
           const int w = 1 + static_cast<int>(next() % 12),
                     h = 1 + static_cast<int>(next() % 12);
           gl.DrawSceneRect(x, y, x + w, y + h, (next() % 256) / 255.0f,
                            (next() % 256) / 255.0f, (next() % 256) / 255.0f,
                            next() % 3 ? 1.0f : 0.5f);
         }
       }},
      {"the last column and row against the margin",
       [&] {
         gl.DrawSceneRect(kWidth - 1, 0, kWidth, kHeight, 1, 1, 1);
         gl.DrawSceneRect(0, kHeight - 1, kWidth, kHeight, 1, 0, 0);
         // This green column lies just past the right edge, so a draw that samples too far right
         // picks it up.
         gl.DrawSceneRect(kWidth, 0, kWidth + 1, kHeight + 1, 0, 1, 0);
       }},
  };
}

void FinalPictureGl::ExpectSame(const std::vector<uint32_t> &picture,
                                const std::vector<uint32_t> &program,
                                const char *what) {
  // The sizes are asserted first because the loop indexes both pictures with one counter.
  ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight)) << what;
  ASSERT_EQ(program.size(), picture.size()) << what;
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < picture.size(); ++i)
    if (picture[i] != program[i] && differing++ == 0)
      first = i;
  EXPECT_EQ(differing, 0u) << what << ": first at (" << first % kWidth << ", "
                           << first / kWidth << ") " << std::hex
                           << picture[first] << " against " << program[first];
}

} // namespace kelvo_test
