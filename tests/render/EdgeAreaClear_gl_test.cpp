// The edge target is cleared over the render area and a margin only, not
// over its whole 1024 x 1024. The edge composition must give the picture it
// gives with the whole target cleared, whatever the rest of the target
// holds: shapes in the edge pass along the area's four borders, in both
// drawing modes (the taps across and down, and the left-up pair).
#include <gtest/gtest.h>

#include <vector>

#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kWhiteNoAlpha = 0x00FFFFFFu;

class EdgeAreaClearGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("edge area clear", kWidth, kHeight));
    bc = gl.renderer.get();
    bc->SetEdgeBufferMode(3);
    ASSERT_NE(bc->m_EdgeTarget.surface, nullptr) << "no edge target";
  }

  // A rectangle of one colour into the current target, untested and opaque.
  void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float r, float g, float b, float a) {
    RenderStateBlock block;
    block.blend = 4;
    block.z = 0;
    bc->ApplyRenderState(block);
    bc->SetTexture(nullptr, 1, 1);
    QuadVertex q[4];
    const int32_t xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, r, g, b, a, 0, 0);
    bc->SetVertexFormat(2);
    bc->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
  }

  // One frame as the engine draws it with the edge pass, the whole edge
  // target filled with `outside` first; its picture.
  std::vector<uint32_t> Frame(uint32_t outside) {
    bc->GetDevice()->ColorFill(bc->m_EdgeTarget.surface, nullptr, outside);
    bc->Update();
    bc->BeginScene();
    gl.DrawSceneRect(0, 0, kWidth, kHeight, 0.2f, 0.4f, 0.6f);
    bc->SelectRenderTarget(CBitmapControler::TARGET_EDGE, 1, 1, kWhiteNoAlpha);
    Rect(kWidth - 40, 100, kWidth, 200, 0.3f, 0.3f, 0.3f, 1.0f);    // along the right border
    Rect(100, kHeight - 30, 300, kHeight, 0.5f, 0.1f, 0.2f, 1.0f);  // along the bottom
    Rect(0, 0, 50, 60, 0.1f, 0.6f, 0.3f, 1.0f);                     // the top-left corner
    Rect(kWidth - 20, kHeight - 20, kWidth, kHeight, 0.9f, 0.2f, 0.1f, 0.5f);
    bc->ComposeEdge();
    bc->End3DScene(1);
    bc->EndScene();
    bc->Present();
    return gl.Pixels(0, 0, kWidth, kHeight);
  }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
};

TEST_F(EdgeAreaClearGl, TheCompositionReadsNothingBeyondTheClearedArea) {
  for (const int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "across and down" : "left and up too");
    bc->SetEdgeDrawingMode(mode);
    const std::vector<uint32_t> clean = Frame(kWhiteNoAlpha);
    ASSERT_EQ(clean.size(), static_cast<size_t>(kWidth * kHeight));
    // The shapes give edges: the picture is not the scene's colour alone.
    const uint32_t scene = clean[static_cast<size_t>(240 * kWidth + 320)];
    int edges = 0;
    for (const uint32_t p : clean) edges += p != scene;
    EXPECT_GT(edges, 1000);
    for (const uint32_t outside : {0xFF000000u, 0x80FF00FFu}) {
      const std::vector<uint32_t> picture = Frame(outside);
      ASSERT_EQ(picture.size(), clean.size());
      int differ = 0, first = -1;
      for (size_t i = 0; i < picture.size(); ++i)
        if (picture[i] != clean[i] && differ++ == 0) first = static_cast<int>(i);
      EXPECT_EQ(differ, 0) << "first at " << first % kWidth << "," << first / kWidth;
    }
  }
}

}  // namespace
