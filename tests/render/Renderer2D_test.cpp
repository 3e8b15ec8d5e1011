// The renderer's 2D primitives on the recording device: vertex positions
// through the screen scaler, texture coordinates, colours and the states
// each draw leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/ScreenScaler.h"
#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "render/Vertexes.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/TextureResources.h"

namespace {

using kelvo_test::VerticesOf;

using gfx::record::LabelOf;
using kelvo_test::RecordRenderer;

// Each test issues 2D draws through the renderer and then reads back what the recording device
// kept: draw records with their vertices, bound textures and final states. The scaler maps a
// virtual screen of 1024 x 768 to 640 x 480, so a virtual value is multiplied by 0.625 on both
// axes, and the expected numbers rest on that factor. The device gathers draws until ClearCalls,
// so a test with several steps clears between them and counts from index 0 again. The resources
// are declared before the recorder and therefore outlive it.
class Renderer2D : public ::testing::Test {
 protected:
  void SetUp() override {
    // The renderer exists only after this call, and bc() dereferences it, so creation comes first
    // and a failure skips the test body.
    ASSERT_TRUE(r.Create());
    scaler.Rebuild(640, 480, 1024, 768);
    bc().m_pScaler = &scaler;
    ASSERT_EQ(r.device().CreateTexture(64, 64, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &texture), gfx::kOk);
    // Drops whatever set-up recorded, so that draws()[0] is the test's own first draw.
    r.device().ClearCalls();
    // The shader checks below mean something only with the sample shaders.
    ASSERT_NE(PixelShaderLabel(PS_NOOP_COPYV0RGBV0T0A), "null");
  }
  // Runs even when SetUp failed part way, hence the check for null. The release happens here
  // because the device is still alive; the members go afterwards.
  void TearDown() override {
    if (texture) texture->Release();
  }
  CBitmapControler& bc() { return *r.renderer; }
  const std::vector<gfx::record::DrawRecord>& draws() { return r.device().Draws(); }
  // Reads the state as it stands after the last call, not as it was at an earlier draw.
  uint32_t State(gfx::RenderState s) { return r.device().State().renderStates[static_cast<uint32_t>(s)]; }
  // Draw records keep a shader as its label, so shaders are compared by label; "null" stands for
  // no shader.
  std::string PixelShaderLabel(int32_t slot) { return LabelOf(bc().Shaders().PixelShader(slot)); }

  kelvo_test::TextureResources resources;  // the sample shaders, installed before the device
  RecordRenderer r;
  ScreenScaler scaler;
  gfx::Texture* texture = nullptr;
};

TEST_F(Renderer2D, TextureRectTakesTheSourceSizeAndSamplesTexelCentres) {
  const gfx::Rect source{0, 0, 32, 32};
  // Width and height are 0, so the size comes from the source rectangle. Alpha leads the four
  // colour values: 1.0 is alpha, then red 0.5, green 1.5 and blue -1.
  EXPECT_EQ(bc().DrawTextureRect(texture, 0, 0, &source, 1.0f, 0.5f, 1.5f, -1.0f, 0, 0, 64, 64, SpriteOptions()), 1);
  ASSERT_EQ(draws().size(), 1u);
  const auto q = VerticesOf<QuadVertex>(draws()[0]);
  // The strip's corners run top left, top right, bottom left, bottom right, so q[0] and q[3] span
  // the whole quad.
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(draws()[0].type, gfx::PrimitiveType::TriangleStrip);
  // Written as a number instead of a sizeof, so a change to the vertex layout fails here.
  EXPECT_EQ(draws()[0].stride, 56u);
  EXPECT_EQ(draws()[0].fvf, kFVF_QuadVertex);
  // 32 virtual units are 20 pixels at 640 x 480.
  EXPECT_EQ(q[3].x, 20.0f);
  EXPECT_EQ(q[3].y, 20.0f);
  // Coordinates are moved by half a texel: 0.5 / 64 is 1/128 on the left, and (32 + 0.5) / 64 is
  // 65/128 on the right.
  EXPECT_FLOAT_EQ(q[0].u0, 1.0f / 128.0f);
  EXPECT_FLOAT_EQ(q[3].u0, 65.0f / 128.0f);
  EXPECT_FLOAT_EQ(q[3].v0, 65.0f / 128.0f);
  // Rounded and clamped: red 0.5 is 128, green 1.5 is 255, blue -1 is 0.
  EXPECT_EQ(q[0].diffuse, 0xFF80FF00u);
  EXPECT_EQ(r.device().BoundTexture(0), texture);
  EXPECT_EQ(draws()[0].pixelShader, "null");

  r.device().ClearCalls();
  // Without a texture the call returns 0 and records no draw; the clear above makes the empty list
  // meaningful.
  EXPECT_EQ(bc().DrawTextureRect(nullptr, 0, 0, nullptr, 1, 1, 1, 1, 0, 0, 64, 64, SpriteOptions()), 0);
  EXPECT_TRUE(draws().empty());
}

TEST_F(Renderer2D, TextureWithoutRectangleCoversTheTextureAtItsSize) {
  // With neither a rectangle nor a size, the 64 x 64 texture gives both: 64 x 0.625 is 40 pixels,
  // and the position 512, 384 becomes 320, 240. The half texel applies at the far edge too, so u
  // ends just past 1.
  bc().DrawTextureRect(texture, 512, 384, nullptr, 1, 1, 1, 1, 0, 0, 64, 64, SpriteOptions());
  const auto q = VerticesOf<QuadVertex>(draws().at(0));
  EXPECT_EQ(q[0].x, 320.0f);
  EXPECT_EQ(q[0].y, 240.0f);
  EXPECT_EQ(q[3].x, 320.0f + 40.0f);
  EXPECT_FLOAT_EQ(q[0].u0, 1.0f / 128.0f);
  EXPECT_FLOAT_EQ(q[3].u0, 1.0f + 1.0f / 128.0f);
}

TEST_F(Renderer2D, KeepFlagsLeavePositionAndSizeInPixels) {
  // Had the scaler been applied, 10 would have become 6 and the size of 16 would have become 10;
  // the flags keep both as given.
  bc().DrawTexture(texture, 10, 10, nullptr, 1, 1, 1, 1, 16, 16, 64, 64, 1, 0, 1, 0);
  const auto q = VerticesOf<QuadVertex>(draws().at(0));
  EXPECT_EQ(q[0].x, 10.0f);
  EXPECT_EQ(q[0].y, 10.0f);
  EXPECT_EQ(q[3].x, 26.0f);
  EXPECT_EQ(q[3].y, 26.0f);
}

TEST_F(Renderer2D, OutlineDrawsEightShadowsUnlessSingleColour) {
  const struct {
    // The single-colour flag wins over the outline: with both set there is one draw, not two.
    uint8_t outline, single;
    size_t draws;
  } cases[] = {{0, 0, 1}, {1, 0, 2}, {1, 1, 1}, {0, 1, 1}};
  for (const auto& c : cases) {
    r.device().ClearCalls();
    SpriteOptions o;
    o.outline = c.outline;
    o.singleColor = c.single;
    o.keepPosition = o.keepSize = 1;
    bc().DrawTextureRect(texture, 100, 100, nullptr, 1, 1, 1, 1, 10, 10, 64, 64, o);
    ASSERT_EQ(draws().size(), c.draws) << int(c.outline) << int(c.single);
    const std::string ps = c.single ? PixelShaderLabel(PS_NOOP_COPYV0RGBV0T0A) : "null";
    EXPECT_EQ(draws().back().pixelShader, ps);
    if (c.draws == 2) {
      // The shadows, in one draw before the sprite: eight quads one pixel
      // around the place, half-transparent black, each as the two
      // triangles of its strip (0 1 2, then 1 3 2).
      EXPECT_EQ(draws()[0].type, gfx::PrimitiveType::TriangleList);
      EXPECT_EQ(draws()[0].primitiveCount, 16u);
      // Eight quads of two triangles make 16 triangles, and a triangle list spends three vertices
      // on each: 48, or six per shadow.
      const auto v = VerticesOf<QuadVertex>(draws()[0]);
      ASSERT_EQ(v.size(), 48u);
      int32_t sx = 0, sy = 0;
      for (size_t i = 0; i < 8; ++i) {
        const QuadVertex* t = &v[i * 6];
        for (int k = 0; k < 6; ++k) EXPECT_EQ(t[k].diffuse, 0x7F000000u);
        // The first vertex of a group is the quad's top-left corner, so its distance from (100,
        // 100) is the shift of that shadow.
        const float dx = t[0].x - 100.0f, dy = t[0].y - 100.0f;
        sx += static_cast<int32_t>(dx), sy += static_cast<int32_t>(dy);
        // A sum of at most 2 admits straight and diagonal steps of one pixel, and the next check
        // rules out a shift of zero.
        EXPECT_LE(std::abs(dx) + std::abs(dy), 2.0f);
        EXPECT_GT(std::abs(dx) + std::abs(dy), 0.0f) << "no shadow under the sprite itself";
        // Corners 0 1 2 1 3 2 of a 10 x 10 quad.
        const float corner[6][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 10}};
        for (int k = 0; k < 6; ++k) {
          EXPECT_EQ(t[k].x - t[0].x, corner[k][0]) << i << " " << k;
          EXPECT_EQ(t[k].y - t[0].y, corner[k][1]) << i << " " << k;
        }
      }
      // The shifts must cancel out, which shows that the shadows lie evenly around the sprite
      // without fixing the order they are written in.
      EXPECT_EQ(sx, 0);
      EXPECT_EQ(sy, 0);
      // The sprite is the second draw, so it lies over its shadows and keeps its own white.
      EXPECT_EQ(VerticesOf<QuadVertex>(draws()[1])[0].diffuse, 0xFFFFFFFFu);
    }
  }
}

TEST_F(Renderer2D, RotationTurnsTheCornersAboutTheCentre) {
  SpriteOptions o;
  o.keepPosition = o.keepSize = 1;
  // The rotation counts in half turns, so 0.5 is 90 degrees. With y pointing down, an offset (x,
  // y) becomes (-y, x), which is clockwise on the screen.
  o.rotation = 0.5f;  // a quarter turn
  bc().DrawTextureRect(texture, 100, 100, nullptr, 1, 1, 1, 1, 40, 20, 64, 64, o);
  const auto q = VerticesOf<QuadVertex>(draws().at(0));
  // Centre (120, 110); the top-left offset (-20, -10) turns to (10, -20).
  EXPECT_NEAR(q[0].x, 130.0f, 1.0f);
  EXPECT_NEAR(q[0].y, 90.0f, 1.0f);
  // The bottom-right offset (20, 10) turns to (-10, 20), which gives (110, 130). The tolerance
  // leaves room for a pixel of rounding.
  EXPECT_NEAR(q[3].x, 110.0f, 1.0f);
  EXPECT_NEAR(q[3].y, 130.0f, 1.0f);
}

TEST_F(Renderer2D, FilledRectangleTriangleAndLine) {
  // Alpha 0.5 comes before red, green and blue; the last four values are the left, top, right and
  // bottom texture coordinates, which pass through without the half-texel shift.
  bc().FillRectUV(100, 100, 200, 100, 0.5f, 1, 0, 0, 0.25f, 0.5f, 0.75f, 1.0f);
  ASSERT_EQ(draws().size(), 1u);
  auto q = VerticesOf<QuadVertex>(draws()[0]);
  EXPECT_EQ(q[0].x, 62.0f);   // 100 x 0.625, truncated
  EXPECT_EQ(q[3].x, 62.0f + 125.0f);
  // Position and size are truncated separately: 62 + 62 is 124, while scaling the bottom edge of
  // 200 as a whole would give 125.
  EXPECT_EQ(q[3].y, 62.0f + 62.0f);
  EXPECT_FLOAT_EQ(q[1].u0, 0.75f);
  EXPECT_FLOAT_EQ(q[2].v0, 1.0f);
  EXPECT_EQ(q[0].diffuse, 0x80FF0000u);
  // A plain fill has to unbind the texture, or one left from an earlier sprite would colour it.
  EXPECT_EQ(r.device().BoundTexture(0), nullptr);

  r.device().ClearCalls();
  // The points are x, y pairs in virtual units. The first x, 0.9, scales to 0.5625 and is
  // truncated to 0.
  const float points[6] = {0.9f, 0.0f, 1024.0f, 0.0f, 512.0f, 768.0f};
  bc().DrawTriangle2D(points, 1, 0, 1, 0);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0].type, gfx::PrimitiveType::TriangleList);
  EXPECT_EQ(draws()[0].primitiveCount, 1u);
  q = VerticesOf<QuadVertex>(draws()[0]);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].x, 0.0f);
  EXPECT_EQ(q[1].x, 640.0f);
  EXPECT_EQ(q[2].y, 480.0f);
  // The 2D draw has to leave lighting switched on for whatever is drawn next.
  EXPECT_EQ(State(gfx::RenderState::Lighting), 1u);

  r.device().ClearCalls();
  bc().DrawLineSegment2D(0, 0, 512, 384, 1, 1, 1, 1);
  ASSERT_EQ(draws().size(), 1u);
  EXPECT_EQ(draws()[0].type, gfx::PrimitiveType::LineList);
  EXPECT_EQ(draws()[0].primitiveCount, 1u);
  q = VerticesOf<QuadVertex>(draws()[0]);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[1].x, 320.0f);
  EXPECT_EQ(q[1].y, 240.0f);
  EXPECT_FLOAT_EQ(q[1].u0, 1.0f);
}

TEST_F(Renderer2D, SpriteMapsEachValueOnItsOwn) {
  SpriteRequest s;
  s.texture = texture;
  s.textureWidth = s.textureHeight = 64;
  // The source rectangle stays empty, so the size comes from these fields: 100 becomes 62 and 50
  // becomes 31, both truncated.
  s.width = 100, s.height = 50;
  const struct {
    // The negative case shows the direction of truncation: -10 x 0.625 is -6.25 and goes to -6,
    // towards zero, not down to -7.
    int32_t x;
    float expected;
  } cases[] = {{1024, 640.0f}, {-10, -6.0f}, {100, 62.0f}};
  for (const auto& c : cases) {
    r.device().ClearCalls();
    s.x = c.x;
    bc().DrawSprite(&s);
    const auto q = VerticesOf<QuadVertex>(draws().at(0));
    EXPECT_EQ(q[0].x, c.expected) << c.x;
    // An empty source rectangle takes the request's size mapped on its own.
    EXPECT_EQ(q[3].x - q[0].x, 62.0f) << c.x;
    EXPECT_EQ(q[3].y - q[0].y, 31.0f) << c.x;
    // ... and samples the first texel centre only.
    EXPECT_FLOAT_EQ(q[0].u0, 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(q[3].u0, 1.0f / 128.0f);
  }
  r.device().ClearCalls();
  // A null request and a request without a texture are both ignored, so the list stays empty after
  // the two calls.
  bc().DrawSprite(nullptr);
  s.texture = nullptr;
  bc().DrawSprite(&s);
  EXPECT_TRUE(draws().empty());
}

TEST_F(Renderer2D, SpriteColourIsTruncatedAndOffsetsArePixels) {
  SpriteRequest s;
  s.texture = texture;
  s.textureWidth = s.textureHeight = 64;
  // The rectangle holds edges, not a size: 16 to 48 by 16 to 32 is 32 x 16 texels, drawn at 32 x
  // 16 pixels because the size is marked as pixels.
  s.source = gfx::Rect{16, 16, 48, 32};
  s.x = 200, s.y = 100;
  // The offsets are added after scaling: 200 becomes 125 and then 128, while 100 becomes 62 and
  // then 60.
  s.xOffset = 3, s.yOffset = -2;
  s.sizeInPixels = 1;
  s.red = 0.5f, s.green = 2.0f, s.blue = -1.0f, s.alpha = 0.999f;
  s.pixelShaderKind = 2;
  bc().DrawSprite(&s);
  const auto q = VerticesOf<QuadVertex>(draws().at(0));
  // DrawSprite truncates where DrawTextureRect rounds, so 0.5 gives 127 here and 128 there. Values
  // outside 0 to 1 are clamped: green 2.0 is 255 and blue -1 is 0.
  EXPECT_EQ(q[0].diffuse, 0xFE7FFF00u);  // 0.999 -> 254, 0.5 -> 127
  EXPECT_EQ(q[0].x, 125.0f + 3.0f);
  EXPECT_EQ(q[0].y, 62.0f - 2.0f);
  EXPECT_EQ(q[3].x - q[0].x, 32.0f);
  EXPECT_EQ(q[3].y - q[0].y, 16.0f);
  EXPECT_FLOAT_EQ(q[0].u0, 16.5f / 64.0f);
  EXPECT_FLOAT_EQ(q[3].v0, 32.5f / 64.0f);
  EXPECT_EQ(draws()[0].pixelShader, PixelShaderLabel(PS_NOOP_COPYV0T0A));
}

TEST_F(Renderer2D, OutlinedSpriteEndsAdditiveAndShadowIsOffsetByTwo) {
  SpriteRequest s;
  s.texture = texture;
  s.textureWidth = s.textureHeight = 64;
  s.width = s.height = 10;
  s.x = s.y = 50;
  s.sizeInPixels = s.positionInPixels = 1;
  s.flags = kSpriteOutline | kSpriteDropShadow;
  bc().DrawSprite(&s);
  // Four outline copies, one drop shadow and the sprite itself, in that order.
  ASSERT_EQ(draws().size(), 6u);
  // The outline uses the four straight neighbours and no diagonals; the last entry is the drop
  // shadow.
  const int32_t moves[5][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {2, 2}};
  for (int i = 0; i < 5; ++i) {
    const auto q = VerticesOf<QuadVertex>(draws()[i]);
    EXPECT_EQ(q[0].x, 50.0f + moves[i][0]) << i;
    EXPECT_EQ(q[0].y, 50.0f + moves[i][1]) << i;
    EXPECT_EQ(q[0].diffuse, 0xFF000000u) << i;
  }
  EXPECT_EQ(draws()[4].pixelShader, PixelShaderLabel(PS_NOOP_COPYV0RGBV0T0A));
  // The ink in the sprite's colour, weighted by both alphas and doubled at 640 wide.
  EXPECT_EQ(draws()[5].pixelShader,
            LabelOf(resources.GetPixelShader(resources.GetResource(kResourceKindPixelShader, "noop_addv0t0x2"))));
  // A shader that failed to load could have the label "null" on both sides and make the comparison
  // above pass, so that is excluded.
  EXPECT_NE(draws()[5].pixelShader, "null");
  EXPECT_EQ(State(gfx::RenderState::SrcBlend), gfx::value::kBlendOne);
  EXPECT_EQ(State(gfx::RenderState::DestBlend), gfx::value::kBlendOne);
}

TEST_F(Renderer2D, RectangleOutlineTurnsAboutCentreOrCorner) {
  // When centred, the given position is the middle: the corner offset (-50, -25) turns to (25,
  // -50), giving (225, 150). Otherwise the position is the first corner and stays put, while the
  // second swings from (300, 200) to (200, 300).
  const struct {
    int32_t centred;
    float x0, y0, x1, y1;  // first and second corner after a quarter turn
  } cases[] = {
      // 160 x 80 virtual at (320, 320) is 100 x 50 pixels at (200, 200).
      {1, 225.0f, 150.0f, 225.0f, 250.0f},
      {0, 200.0f, 200.0f, 200.0f, 300.0f},
  };
  for (const auto& c : cases) {
    r.device().ClearCalls();
    bc().DrawRectangleOutline2D(320, 320, 160, 80, 0.5f, 1, 1, 0, 0, c.centred);
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].type, gfx::PrimitiveType::LineStrip);
    EXPECT_EQ(draws()[0].primitiveCount, 4u);
    const auto q = VerticesOf<QuadVertex>(draws()[0]);
    // Four edges need five points in a line strip; the fifth repeats the first and closes the
    // outline.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_NEAR(q[0].x, c.x0, 1.0f) << c.centred;
    EXPECT_NEAR(q[0].y, c.y0, 1.0f) << c.centred;
    EXPECT_NEAR(q[1].x, c.x1, 1.0f) << c.centred;
    EXPECT_NEAR(q[1].y, c.y1, 1.0f) << c.centred;
    EXPECT_EQ(q[4].x, q[0].x);
    EXPECT_EQ(q[4].y, q[0].y);
    EXPECT_EQ(q[0].diffuse, 0xFFFF0000u);
  }
  EXPECT_EQ(State(gfx::RenderState::Lighting), 1u);
}

TEST_F(Renderer2D, VertexCountsAreChecked) {
  CTLVertexes three;
  three.Resize(3);
  // The exit check runs the call in a child process, so the test itself goes on and the child's
  // work does not reach this device's draws. The empty pattern accepts whatever is printed.
  EXPECT_EXIT(bc().DrawRectangle2D(RenderStateBlock(), three, nullptr), ::testing::ExitedWithCode(3), "");
  CTLVertexes one;
  one.Resize(1);
  EXPECT_EXIT(bc().DrawLine2D(RenderStateBlock(), one), ::testing::ExitedWithCode(3), "");
  CTLVertexes four;
  four.Resize(4);
  // The vertices must be filled before drawing; x differs in each, the rest is the same.
  for (uint32_t i = 0; i < 4; ++i) *four.Get(i) = TLVertex{float(i), 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, 0, 0};
  bc().DrawRectangle2D(RenderStateBlock(), four, texture);
  bc().DrawLine2D(RenderStateBlock(), four);
  // Four vertices are accepted by both calls: a rectangle, and a line strip of three segments, one
  // fewer than its vertices.
  ASSERT_EQ(draws().size(), 2u);
  EXPECT_EQ(draws()[0].stride, 52u);
  EXPECT_EQ(draws()[0].declaration, LabelOf(bc().TLVertexDeclaration()));
  EXPECT_EQ(draws()[1].type, gfx::PrimitiveType::LineStrip);
  EXPECT_EQ(draws()[1].primitiveCount, 3u);
  EXPECT_EQ(draws()[1].pixelShader, PixelShaderLabel(PS_NOOP_COPYV0));
}

TEST_F(Renderer2D, FrameRectDrawsFiveStripsAndFourCorners) {
  resources.AddTexture("windowedge", 8, 8, 0xFFFFFFFFu);
  // The frame takes its edge picture from this global. It is set back to null after the draw
  // because the resource belongs to this fixture.
  g_pWindowEdgeTexture = resources.GetResource(0, "windowedge");
  bc().DrawFrameRect(160, 160, 320, 160, 0.3f, 0, 0, 0);
  g_pWindowEdgeTexture = nullptr;
  ASSERT_EQ(draws().size(), 9u);
  // The rectangle is (100, 100) - (300, 200) in pixels.
  const struct {
    float x0, y0, x1, y1;
  } strips[5] = {{100, 100, 300, 200}, {96, 100, 100, 200}, {300, 100, 304, 200}, {100, 96, 300, 100},
                 {100, 200, 300, 204}};
  for (int i = 0; i < 5; ++i) {
    std::vector<TLVertex> v(4);
    std::memcpy(v.data(), draws()[i].vertices.data(), 4 * sizeof(TLVertex));
    EXPECT_EQ(v[0].x, strips[i].x0) << i;
    EXPECT_EQ(v[0].y, strips[i].y0) << i;
    EXPECT_EQ(v[3].x, strips[i].x1) << i;
    EXPECT_EQ(v[3].y, strips[i].y1) << i;
    EXPECT_EQ(v[0].diffuse, 0x4C000000u) << i;  // 0.3 x 255 = 76.5, truncated
  }
  // Each row holds a corner's pixel position and the start of its quarter of the 8 x 8 texture.
  // Half a texel is 0.5 / 8, or 1/16, and a quarter spans 0.5.
  const float corners[4][4] = {{96, 96, 0, 0}, {300, 96, 0.5f, 0}, {96, 200, 0, 0.5f}, {300, 200, 0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    // The corners follow the five strips and use another vertex type, so they are read
    // differently.
    const auto q = VerticesOf<QuadVertex>(draws()[5 + i]);
    EXPECT_EQ(q[0].x, corners[i][0]) << i;
    EXPECT_EQ(q[0].y, corners[i][1]) << i;
    EXPECT_EQ(q[3].x, corners[i][0] + 4) << i;
    EXPECT_FLOAT_EQ(q[0].u0, corners[i][2] + 1.0f / 16.0f) << i;
    EXPECT_FLOAT_EQ(q[3].v0, corners[i][3] + 0.5f + 1.0f / 16.0f) << i;
  }
}

TEST_F(Renderer2D, ShaderMatricesFillTheRegisters) {
  // The matrices are picked so that order matters: w * v moves by (2, 4, 6), whereas v * w would
  // move by (1, 2, 3).
  d3dx::Matrix w = d3dx::MatrixTranslation(1, 2, 3);
  d3dx::Matrix v = d3dx::MatrixScaling(2, 2, 2);
  d3dx::Matrix p = d3dx::MatrixTranslation(0, 0, 5);
  r.device().SetTransform(gfx::TransformState::World, w);
  r.device().SetTransform(gfx::TransformState::View, v);
  r.device().SetTransform(gfx::TransformState::Projection, p);
  bc().m_ShadowMatrix = d3dx::MatrixScaling(3, 3, 3);
  bc().SetShaderMatrices();
  const auto& c = r.device().State().vsConst;
  // Compares four consecutive registers with the rows of a matrix; the transposing is done by the
  // caller, so each expectation shows its own layout.
  auto expect = [&](uint32_t first, const d3dx::Matrix& m) {
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(c[first + row][col], m(row, col)) << first << row << col;
  };
  expect(0, d3dx::MatrixTranspose(w * v * p));
  expect(4, d3dx::MatrixTranspose(w));
  expect(8, d3dx::MatrixTranslation(-1, -2, -3));  // the inverse, not transposed
  expect(12, d3dx::MatrixTranspose(w * v));
  expect(16, d3dx::MatrixTranspose(w * bc().m_ShadowMatrix * p));
  EXPECT_FLOAT_EQ(c[20][0], 1.0526316f);
  EXPECT_FLOAT_EQ(c[20][1], -1.0526316f);
  EXPECT_FLOAT_EQ(c[38][0], 1.0f / 1024.0f);
  EXPECT_FLOAT_EQ(c[38][3], 1.0f);
}

TEST_F(Renderer2D, PointLightViewportAndVertexBuffer) {
  // The colours have three parts, so the light's alpha is 0. Falloff and attenuation are not
  // arguments; the renderer supplies them.
  bc().SetPointLight(2, {1, 0.5f, 0}, {0, 0, 1}, {0.1f, 0.1f, 0.1f}, {4, 5, 6}, 30.0f);
  const gfx::Light& l = r.device().State().lights[2];
  EXPECT_EQ(l.type, gfx::LightType::Point);
  EXPECT_EQ(l.diffuse.g, 0.5f);
  EXPECT_EQ(l.diffuse.a, 0.0f);
  EXPECT_EQ(l.position.z, 6.0f);
  EXPECT_EQ(l.range, 30.0f);
  EXPECT_EQ(l.falloff, 1.0f);
  EXPECT_EQ(l.attenuation1, 0.01f);
  // Setting a light is not enough for it to shine; the call also has to enable it.
  EXPECT_TRUE(r.device().State().lightEnabled[2]);

  bc().SetViewport(10, 20, 300, 200);
  gfx::Viewport vp;
  r.device().GetViewport(vp);
  EXPECT_EQ(vp.x, 10u);
  EXPECT_EQ(vp.height, 200u);
  EXPECT_EQ(vp.maxZ, 1.0f);

  // The second vertex is all zeros, and the size passed below is in bytes, not in vertices.
  const Vertex3D vertices[2] = {{1, 2, 3, 0, 1, 0, 0xFF00FF00u, 0.5f, 0.5f}, {}};
  gfx::VertexBuffer* vb = nullptr;
  ASSERT_EQ(bc().CreateVertexBufferFrom(&vb, vertices, sizeof(vertices)), gfx::kOk);
  ASSERT_NE(vb, nullptr);
  EXPECT_EQ(vb->GetDesc().fvf, kFVF_Vertex3D);
  EXPECT_EQ(vb->GetDesc().pool, gfx::Pool::Managed);
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, gfx::kLockReadOnly), gfx::kOk);
  EXPECT_EQ(std::memcmp(data, vertices, sizeof(vertices)), 0);
  vb->Unlock();
  vb->Release();

  // The pointer still holds the released buffer's address here, so the null check proves that a
  // failed creation clears it and a caller cannot release the old buffer twice.
  r.device().FailCalls("CreateVertexBuffer", gfx::kOutOfVideoMemory);
  EXPECT_EQ(bc().CreateVertexBufferFrom(&vb, vertices, sizeof(vertices)), gfx::kOutOfVideoMemory);
  EXPECT_EQ(vb, nullptr);
}

}  // namespace
