// The last-frame capture on the OpenGL device: when the picture covers the
// render area, the final copy to the back buffer is drawn a second time
// into the last-frame texture instead of copying the back buffer. Each case
// runs the same frames of a busy scene both ways and compares, pixel for
// pixel, the presented pictures (which the afterimage draws from the last
// frame) and the whole last-frame texture (the render area and the black
// around it, which the stealth meshes and the wide afterimage sample).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/SceneAssembleror.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kSide = 1024;

// The colour bytes of a surface, row by row (the unused byte of an X8
// format left out).
std::vector<uint32_t> ReadColours(gfx::Surface* surface, int width, int height) {
  std::vector<uint32_t> out;
  gfx::LockedRect lr;
  gfx::Rect all{0, 0, width, height};
  if (!surface || gfx::Failed(surface->LockRect(lr, &all, gfx::kLockReadOnly))) return out;
  out.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&out[static_cast<size_t>(y) * width], static_cast<const uint8_t*>(lr.bits) + y * lr.pitch,
                static_cast<size_t>(width) * 4);
  }
  surface->UnlockRect();
  for (uint32_t& p : out) p &= 0x00FFFFFFu;
  return out;
}

// Where two pictures first differ, for the failure message.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "(%d, %d): %06x and %06x", static_cast<int>(i % width),
                    static_cast<int>(i / width), a[i], b[i]);
      return text;
    }
  }
  return "";
}

struct Pictures {
  std::vector<std::vector<uint32_t>> presented;  // the back buffer of each frame
  std::vector<uint32_t> lastFrame;               // the whole texture after the last frame
};

class LastFrameCaptureGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("last frame capture", kWidth, kHeight));
    bc = gl.renderer.get();
    ASSERT_NE(bc->Shaders().PixelShader(PS_NOOP_DIFFUSEBIAS), nullptr) << "the sample shaders are needed";
  }

  void Run(const std::string& statement) { interpreter.ExecuteStatement(statement.c_str(), nullptr, nullptr); }

  // One engine frame of the renderer around a scene of overlapping
  // half-transparent quads of many colours, different in every frame, and
  // a 2D quad drawn on the back buffer after the 3D picture (the overlay,
  // which the last frame never holds).
  void Frame(uint32_t seed) {
    bc->Update();
    bc->BeginScene();
    bc->SelectRenderTarget(CBitmapControler::TARGET_INTERMEDIATE, 0, 0);
    RenderStateBlock block;
    block.blend = 1;
    block.z = 0;
    bc->ApplyRenderState(block);
    bc->SetTexture(nullptr, 1, 1);
    bc->SetVertexFormat(2);
    uint32_t r = seed * 2654435761u + 12345u;
    auto next = [&r] { return r = r * 1664525u + 1013904223u; };
    for (int i = 0; i < 40; ++i) {
      const int32_t x = static_cast<int32_t>(next() % kWidth), y = static_cast<int32_t>(next() % kHeight);
      const int32_t xs[4] = {x - 90, x + 90, x - 90, x + 90}, ys[4] = {y - 70, y - 70, y + 70, y + 70};
      QuadVertex q[4];
      for (int k = 0; k < 4; ++k) {
        const uint32_t c = next();
        bc->SetTLVertex(&q[k], xs[k], ys[k], 0, 1.0f, (c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                        ((c >> 16) & 0xFF) / 255.0f, 0.3f + ((c >> 24) & 0x7F) / 255.0f, 0, 0);
      }
      bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
    }
    bc->End3DScene(1);
    {
      QuadVertex q[4];
      const int32_t xs[4] = {10, 120, 10, 120}, ys[4] = {10, 10, 60, 60};
      for (int k = 0; k < 4; ++k) bc->SetTLVertex(&q[k], xs[k], ys[k], 0, 1.0f, 1, 1, 1, 1, 0, 0);
      bc->ApplyRenderState(block);
      bc->SetVertexFormat(2);
      bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
    }
    bc->EndScene();
    bc->Present();
  }

  // The frames with the last frame drawn or copied, from a cleared last
  // frame and the same effect statements.
  Pictures Frames(bool drawn, const std::vector<std::string>& statements) {
    Pictures p;
    bc->ResetScreenEffects();
    bc->ClearSurface(bc->m_LastFrameTarget.surface);
    bc->m_LastFrameDrawn = drawn;
    for (const std::string& s : statements) Run(s);
    for (uint32_t f = 0; f < 4; ++f) {
      Frame(f);
      gfx::Surface* back = nullptr;
      bc->GetDevice()->GetBackBuffer(0, 0, &back);
      p.presented.push_back(ReadColours(back, kWidth, kHeight));
      if (back) back->Release();
    }
    p.lastFrame = ReadColours(bc->m_LastFrameTarget.surface, kSide, kSide);
    bc->m_LastFrameDrawn = true;
    return p;
  }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  CSceneAssembleror interpreter;
};

TEST_F(LastFrameCaptureGl, DrawingTheLastFrameGivesThePicturesOfTheCopy) {
  const struct {
    const char* name;
    std::vector<std::string> statements;
  } cases[] = {
      {"plain frames", {}},
      {"afterimage", {"Blur.Enable"}},
      {"wide afterimage (samples beyond the render area)", {"Blur.Start, 2, 0"}},
      {"multiplying colour bias", {"SFX.ColorBias.Setup, 1, 0.5, 0.75, 1, 2"}},
      {"adding colour bias", {"SFX.ColorBias.Setup, 0.2, 0.1, 0, 0, 2"}},
      {"back colour not black", {"Renderer.SetBackColor, 0, 0, 0.5, 1"}},
      {"distortion", {"SFX.Raster.Distortion.Start, 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Pictures copied = Frames(false, c.statements);
    const Pictures drawn = Frames(true, c.statements);
    ASSERT_EQ(copied.presented.size(), drawn.presented.size());
    for (size_t f = 0; f < copied.presented.size(); ++f) {
      ASSERT_EQ(copied.presented[f].size(), static_cast<size_t>(kWidth * kHeight));
      EXPECT_EQ(FirstDifference(copied.presented[f], drawn.presented[f], kWidth), "") << "frame " << f;
    }
    ASSERT_EQ(copied.lastFrame.size(), static_cast<size_t>(kSide * kSide));
    EXPECT_EQ(FirstDifference(copied.lastFrame, drawn.lastFrame, kSide), "");
    Run("Renderer.SetBackColor, 0, 0, 0, 1");
  }
}

}  // namespace
