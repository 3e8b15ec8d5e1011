// A texture's drawing methods on the recording renderer: the states they
// set, the sizes and corners they hand on, late frames and missing input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ScreenScaler.h"
#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "render/SpriteRequest.h"
#include "render/VertexRecords.h"
#include "resources/Texture.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/TextureResources.h"

namespace {

using kelvo_test::VerticesOf;

using gfx::record::LabelOf;

// Keeps the recording renderer in g_pBitmapControler for the length of each test, with a 64 by 32
// texture made on it, and puts the previous pointer back afterwards.
class TextureDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.Create());
    previous = g_pBitmapControler;
    g_pBitmapControler = r.renderer.get();
    texture.CreateTextTexture(64, 32);
    ASSERT_NE(texture.GetTexture(), nullptr);
    // Drops the calls made while setting up, so that draws() and Calls() hold only what the test
    // itself causes.
    r.device().ClearCalls();
  }
  void TearDown() override {
    // Unloaded while the renderer it was made on is still the global one.
    texture.Unload();
    g_pBitmapControler = previous;
  }
  const std::vector<gfx::record::DrawRecord>& draws() { return r.device().Draws(); }
  uint32_t State(gfx::RenderState s) { return r.device().State().renderStates[static_cast<uint32_t>(s)]; }

  kelvo_test::TextureResources resources;
  kelvo_test::RecordRenderer r;
  ScreenScaler scaler;
  CBitmapControler* previous = nullptr;
  CTexture texture;
};

TEST_F(TextureDrawing, Draw2DScalesCentresAndSetsItsStates) {
  // The point 400, 300 is the centre. 100 by 50 at scale 1.5 is 150 by 75, so x runs from 325 to
  // 475. Half the height is 37.5, the top lands on 262 rather than 262.5, and the bottom is 262 +
  // 75 = 337.
  texture.Draw2D(1, 400, 300, 100, 50, nullptr, 1, 1, 1, 1, nullptr, 1.5f, 1);
  ASSERT_EQ(draws().size(), 1u);
  const auto q = VerticesOf<QuadVertex>(draws()[0]);
  EXPECT_EQ(q[0].x, 325.0f);
  EXPECT_EQ(q[0].y, 262.0f);
  EXPECT_EQ(q[3].x, 475.0f);
  EXPECT_EQ(q[3].y, 337.0f);
  EXPECT_EQ(State(gfx::RenderState::ZEnable), 0u);
  EXPECT_EQ(State(gfx::RenderState::SrcBlend), gfx::value::kBlendOne);  // blend 1, additive
  EXPECT_EQ(r.renderer->m_MipFilter, 0);

  // The short forms: the texture's own size at the given place.
  r.device().ClearCalls();
  texture.Draw2DAt(10, 20, 1, 1, 1, 1);
  const auto a = VerticesOf<QuadVertex>(draws().at(0));
  EXPECT_EQ(a[0].x, 10.0f);
  // 10 + 64 here, and 20 + 32 = 52 for the bottom edge.
  EXPECT_EQ(a[3].x, 74.0f);
  EXPECT_EQ(a[3].y, 52.0f);
  const gfx::Rect region{8, 8, 24, 16};
  r.device().ClearCalls();
  texture.Draw2DRegion(0, 0, &region, 1, 1, 1, 1);
  // The region spans 8 to 24, so the quad is 16 wide instead of the texture's 64.
  EXPECT_EQ(VerticesOf<QuadVertex>(draws().at(0))[3].x, 16.0f);
}

TEST_F(TextureDrawing, AResolutionVariantKeepsItsPixelSize) {
  scaler.Rebuild(640, 480, 1024, 768);
  r.renderer->m_pScaler = &scaler;
  for (uint8_t variant : {0, 1}) {
    r.device().ClearCalls();
    texture.m_ResolutionVariant = variant;
    SpriteOptions o;  // asks for scaling
    // Width and height of 0 stand for the texture's own size.
    texture.Draw2D(0, 160, 160, 0, 0, nullptr, 1, 1, 1, 1, &o, 1.0f, 0);
    const auto q = VerticesOf<QuadVertex>(draws().at(0));
    EXPECT_EQ(q[0].x, 100.0f);  // the position is scaled either way
    // The scale is 640 / 1024 = 0.625: 160 becomes 100 and 64 becomes 40, unless the variant is
    // nonzero, which leaves the 64 alone.
    EXPECT_EQ(q[3].x - q[0].x, variant ? 64.0f : 40.0f);
  }
}

TEST_F(TextureDrawing, LateFramesDrawNothingButTheWorldQuadKeepsItsStates) {
  r.context.m_LateFrame = true;
  texture.Draw2DAt(0, 0, 1, 1, 1, 1);
  texture.DrawScreenRect(0, 0, 10, 10, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1);
  RenderStateBlock block;
  Vertex3D v[4] = {};
  texture.DrawQuadVertices(&block, v);
  EXPECT_TRUE(r.device().Calls().empty());
  // Unlike the three calls above, this one still sets its render states in a late frame and leaves
  // out only the draw.
  texture.DrawQuad3D(0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(State(gfx::RenderState::CullMode), gfx::value::kCullNone);
  EXPECT_EQ(State(gfx::RenderState::FillMode), gfx::value::kFillWireframe);
  EXPECT_EQ(r.renderer->m_ZMode, 0);
  // Reset before the next checks, or the late frame alone would explain why nothing is called.
  r.context.m_LateFrame = false;

  // Missing vertices or states: nothing, not even a state.
  r.device().ClearCalls();
  texture.DrawQuadVertices(nullptr, v);
  texture.DrawQuadVertices(&block, nullptr);
  EXPECT_TRUE(r.device().Calls().empty());
}

TEST_F(TextureDrawing, WorldQuadCornersColourAndShaders) {
  const std::string noop = LabelOf(r.renderer->Shaders().VertexShader(VS_NOOP));
  // A missing shader is labelled "null", which is also what the second case expects, so the first
  // two cases could not be told apart without this.
  ASSERT_NE(noop, "null");
  gfx::VertexShader* before = r.renderer->Shaders().VertexShader(VS_TLVERTEX);
  // With shader 1, alpha 0 selects the no-op shader and alpha 1 unbinds the vertex shader; with
  // shader 0 the bound one stays. The 4 by 2 quad runs from x -2 to 2 with its first y at 1 when
  // not anchored. Anchored, its first corner is at x 0 and the second at -4, with y at the full
  // height, -2.
  const struct {
    uint8_t anchored, shader;
    float alpha;
    std::string vertexShader;
    float x0, y0, x1;
  } cases[] = {
      {0, 1, 0.0f, noop, -2.0f, 1.0f, 2.0f},
      {0, 1, 1.0f, "null", -2.0f, 1.0f, 2.0f},
      {1, 0, 1.0f, LabelOf(before), 0.0f, -2.0f, -4.0f},
  };
  for (const auto& c : cases) {
    r.device().ClearCalls();
    // Bound anew for each case, since the case before may have replaced it and the last one
    // expects to find it untouched.
    r.device().SetVertexShader(before);
    texture.DrawQuad3D(0, 1, 0, 0, 0, 0, 4.0f, 2.0f, c.alpha, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 1.0f, c.anchored,
                       c.shader);
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].stride, 36u);
    EXPECT_EQ(draws()[0].vertexShader, c.vertexShader);
    const auto v = VerticesOf<Vertex3D>(draws()[0]);
    EXPECT_EQ(v[0].x, c.x0);
    EXPECT_EQ(v[0].y, c.y0);
    EXPECT_EQ(v[1].x, c.x1);
    // Texture coordinates beyond 1 are handed on without clamping.
    EXPECT_EQ(v[1].u, 2.0f);
    EXPECT_EQ(v[2].v, 1.0f);
    EXPECT_EQ(v[0].diffuse & 0x00FFFFFFu, 0x007FFF00u);  // truncated: 0.5 is 127
    EXPECT_EQ(State(gfx::RenderState::Lighting), 1u);
  }
}

TEST_F(TextureDrawing, ScreenRectIsInPixelsWithTheGivenSampling) {
  scaler.Rebuild(640, 480, 1024, 768);
  r.renderer->m_pScaler = &scaler;
  // The scaler would turn x 100 into 62.5; the corners below stay at 100 and 150, so this method
  // does not use it.
  texture.DrawScreenRect(100, 100, 50, 20, 0.5f, 1, 1, 1, 0, 0, 0.5f, 1, 0, 0);
  ASSERT_EQ(draws().size(), 1u);
  const auto q = VerticesOf<QuadVertex>(draws()[0]);
  EXPECT_EQ(q[0].x, 100.0f);
  EXPECT_EQ(q[3].x, 150.0f);
  EXPECT_EQ(q[3].y, 120.0f);
  // Alpha comes first among the colour arguments and is truncated: 0.5 * 255 = 127.5 gives 0x7F in
  // the top byte.
  EXPECT_EQ(q[0].diffuse, 0x7FFFFFFFu);
  EXPECT_EQ(q[3].u0, 0.5f);
  // The two zeros that end the call arrive as the address mode and filter of stage 0.
  EXPECT_EQ(r.renderer->GetStageCache(0).address, 0);
  EXPECT_EQ(r.renderer->GetStageCache(0).filter, 0);
  EXPECT_EQ(r.device().BoundTexture(0), texture.GetTexture());
}

}  // namespace
