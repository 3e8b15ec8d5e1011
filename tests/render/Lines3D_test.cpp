// 3D lines, outlines, boxes, beams and trails on the recording device: the
// vertices they hand over, their states, and the points a trail picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/History_Vector.h"
#include "render/BitmapControler.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::VerticesOf;

using d3dx::Vector3;
using kelvo_test::RecordRenderer;

// Draws lines, outlines, boxes, beams and trails through the renderer onto a device that records
// its calls, then checks the vertices, primitive counts and render states. Each test gets its own
// renderer from the fixture, makes one draw or more, and unpacks the recorded vertices as the
// struct the draw is expected to use. The At overloads reduce both vertex layouts to a position,
// so results compare exactly with plain vectors. A test that draws several times clears the
// recorded calls in between, while the device's render states are read as they stand at that
// moment.
Vector3 At(const LineVertex& v) { return {v.x, v.y, v.z}; }
Vector3 At(const Vertex3D& v) { return {v.x, v.y, v.z}; }

// Point i lies at (i, 0, 0), so the x of a drawn vertex tells which point of the history it came
// from. m_Length is set along with m_Points to keep the two in agreement.
CHistory_Vector History(int count) {
  CHistory_Vector h;
  for (int i = 0; i < count; ++i) h.m_Points.push_back(Vector3(static_cast<float>(i), 0, 0));
  h.m_Length = count;
  return h;
}

class Lines3DTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(r.Create()); }
  CBitmapControler& bc() { return *r.renderer; }
  // Reads the state in force now, not the calls that led to it, so it shows what a draw leaves
  // behind for the next one.
  uint32_t RenderState(gfx::RenderState s) { return r.device().State().renderStates[static_cast<uint32_t>(s)]; }
  const std::vector<gfx::record::DrawRecord>& Draws() { return r.device().Draws(); }
  RecordRenderer r;
};

TEST_F(Lines3DTest, ALineIsOneClampedSegmentWithItsStates) {
  bc().DrawLine3D(1, 2, 3, 4, 5, 6, 0.5f, 2.0f, 0.0f, -1.0f);
  ASSERT_EQ(Draws().size(), 1u);
  const auto& d = Draws()[0];
  EXPECT_EQ(d.type, gfx::PrimitiveType::LineList);
  EXPECT_EQ(d.primitiveCount, 1u);
  // The stride is checked before the vertices are unpacked as Vertex3D below; another layout would
  // make those values meaningless.
  EXPECT_EQ(d.stride, sizeof(Vertex3D));
  EXPECT_EQ(d.fvf, kFVF_Vertex3D);
  const auto v = VerticesOf<Vertex3D>(d);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(At(v[0]), Vector3(1, 2, 3));
  EXPECT_EQ(At(v[1]), Vector3(4, 5, 6));
  // Colours go in as alpha, red, green, blue. Alpha 0.5 gives 127.5, cut to 0x7F; red 2.0 is
  // clamped to 0xFF and blue -1.0 to 0, where an unclamped value would spill into the other bytes.
  EXPECT_EQ(v[0].diffuse, 0x7FFF0000u);
  EXPECT_EQ(RenderState(gfx::RenderState::ZEnable), 1u);
  EXPECT_EQ(RenderState(gfx::RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(r.device().BoundTexture(0), nullptr);

  // The points form gives the same segment.
  r.device().ClearCalls();
  bc().DrawLine3DPoints({1, 2, 3}, {4, 5, 6}, 0.5f, 2.0f, 0.0f, -1.0f);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].vertices, d.vertices);
}

TEST_F(Lines3DTest, TheRectangleOutlineClosesOnItsFirstCornerAndSetsNoState) {
  bc().DrawRectOutline3D(4, 2, 1, 0, 1, 0);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].type, gfx::PrimitiveType::LineStrip);
  EXPECT_EQ(Draws()[0].primitiveCount, 4u);
  const auto v = VerticesOf<Vertex3D>(Draws()[0]);
  // Width 4 and height 2 are centred on the origin, hence the halves 2 and 1 with z at 0. A line
  // strip does not close by itself, so the fifth vertex repeats the first to give the fourth side.
  const Vector3 expected[5] = {{2, 1, 0}, {2, -1, 0}, {-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}};
  ASSERT_EQ(v.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(v[i]), expected[i]) << i;
  EXPECT_EQ(v[0].diffuse, 0xFF00FF00u);
  // The outline is drawn with whatever states the caller has set, unlike the single line above.
  EXPECT_EQ(r.device().CountCalls("SetRenderState"), 0u);
}

TEST_F(Lines3DTest, TheBoxDrawsItsTwelveEdgesAdditively) {
  // The corners differ on every axis, so each coordinate of a vertex belongs clearly to one of
  // them.
  const Vector3 lo(-1, 0, 2), hi(1, 3, 5);
  bc().DrawBoundingBox(lo, hi, 0x80112233u);
  ASSERT_EQ(Draws().size(), 12u);
  // Holds each edge as its two end points in sorted order, so an edge drawn again backwards counts
  // as the same one.
  std::set<std::pair<std::vector<float>, std::vector<float>>> edges;
  for (const auto& d : Draws()) {
    EXPECT_EQ(d.type, gfx::PrimitiveType::LineStrip);
    EXPECT_EQ(d.primitiveCount, 1u);
    const auto v = VerticesOf<Vertex3D>(d);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].diffuse, 0x80112233u);
    // Each edge runs along one axis between two corners.
    const Vector3 a = At(v[0]), b = At(v[1]);
    // Adds up the axes on which the ends differ: 1 is an edge, 2 a diagonal of a face, 3 a
    // diagonal through the box.
    int differing = (a.x != b.x) + (a.y != b.y) + (a.z != b.z);
    EXPECT_EQ(differing, 1);
    for (const Vector3& p : {a, b}) {
      EXPECT_TRUE(p.x == lo.x || p.x == hi.x);
      EXPECT_TRUE(p.y == lo.y || p.y == hi.y);
      EXPECT_TRUE(p.z == lo.z || p.z == hi.z);
    }
    std::vector<float> pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z};
    edges.insert(std::minmax(pa, pb));
  }
  // A box has twelve edges in all, so twelve different ones that pass the checks above leave none
  // out.
  EXPECT_EQ(edges.size(), 12u);
  EXPECT_EQ(RenderState(gfx::RenderState::DestBlend), static_cast<uint32_t>(gfx::value::kBlendOne));
}

TEST_F(Lines3DTest, TheBeamLiesFlatAcrossTheWorldUpAxis) {
  bc().DrawBeam(nullptr, {0, 0, 0}, {10, 0, 0}, 2.0f, 1.0f, 0.5f, 0.25f, 1.0f);
  ASSERT_EQ(Draws().size(), 1u);
  const auto& d = Draws()[0];
  EXPECT_EQ(d.type, gfx::PrimitiveType::TriangleStrip);
  EXPECT_EQ(d.primitiveCount, 2u);
  EXPECT_EQ(d.stride, sizeof(LineVertex));
  const auto v = VerticesOf<LineVertex>(d);
  ASSERT_EQ(v.size(), 4u);
  // The width counts to each side of the axis: 2 puts the vertices at z -2 and 2, four units
  // apart. They come in pairs, start before end, as the strip needs them.
  const Vector3 expected[4] = {{0, 0, -2}, {0, 0, 2}, {10, 0, -2}, {10, 0, 2}};
  // u runs across the beam and v along it, from 0 at the start to 1 at the end.
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(At(v[i]), expected[i]) << i;
    EXPECT_EQ(v[i].u, uv[i][0]) << i;
    EXPECT_EQ(v[i].v, uv[i][1]) << i;
    // Alpha comes first here too: 1, 0.5, 0.25 and 1 become FF, 7F, 3F and FF, with fractions cut
    // off.
    EXPECT_EQ(v[i].diffuse, 0xFF7F3FFFu) << i;
  }
  // A flat strip shows one face only while culling is on; without it the beam is visible from
  // above and below.
  EXPECT_EQ(RenderState(gfx::RenderState::CullMode), static_cast<uint32_t>(gfx::value::kCullNone));
  EXPECT_EQ(RenderState(gfx::RenderState::Lighting), 0u);

  // Straight up the side vector falls back to another axis instead of
  // vanishing: the beam keeps its width.
  r.device().ClearCalls();
  bc().DrawBeam(nullptr, {0, 0, 0}, {0, 5, 0}, 1.0f, 1, 1, 1, 1);
  const auto up = VerticesOf<LineVertex>(Draws()[0]);
  EXPECT_FLOAT_EQ(d3dx::Vec3Length(At(up[0]) - At(up[1])), 2.0f);
}

struct TrailCase {
  int points;
  int step;
  std::vector<float> picked;  // x of each vertex; empty: nothing drawn
};

// Picking starts at index step - 1 and goes on by step: 7 points at step 3 give 2 and 5, as 8 is
// past the end. With 2 points at step 2 only index 1 is left, and one point makes no line. Step 0
// must draw nothing as well.
TEST_F(Lines3DTest, TheLineTrailPicksEveryStepthPoint) {
  const float c1[4] = {1, 1, 1, 1}, c2[4] = {1, 1, 1, 1};
  const TrailCase cases[] = {
      {7, 3, {2, 5}}, {2, 1, {0, 1}}, {2, 2, {}}, {5, 1, {0, 1, 2, 3, 4}}, {6, 0, {}}, {1, 1, {}},
  };
  for (const TrailCase& c : cases) {
    r.device().ClearCalls();
    // Lighting is switched on before each case, so the check at the end also covers the calls that
    // draw nothing.
    bc().SetLighting(1);
    bc().DrawLineTrail(1, 0, History(c.points), c.step, c1, c2);
    const std::string name = std::to_string(c.points) + " points, step " + std::to_string(c.step);
    if (c.picked.empty()) {
      EXPECT_TRUE(Draws().empty()) << name;
    } else {
      ASSERT_EQ(Draws().size(), 1u) << name;
      EXPECT_EQ(Draws()[0].type, gfx::PrimitiveType::LineStrip) << name;
      EXPECT_EQ(Draws()[0].primitiveCount, c.picked.size() - 1) << name;
      const auto v = VerticesOf<LineVertex>(Draws()[0]);
      ASSERT_EQ(v.size(), c.picked.size()) << name;
      for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].x, c.picked[i]) << name;
    }
    EXPECT_EQ(RenderState(gfx::RenderState::Lighting), 1u) << name;
  }
}

TEST_F(Lines3DTest, LineTrailColourModes) {
  // Both arrays start with alpha: c1 is half-transparent grey, c2 half-transparent blue.
  const float c1[4] = {0.5f, 0.5f, 0.5f, 0.5f}, c2[4] = {0.5f, 0.0f, 0.0f, 1.0f};
  struct Case {
    int mode;
    uint32_t first, second;
  };
  // Mode 0 ignores both colours. Mode 1 stays white while alpha starts at 0 and has reached 127 at
  // the second point. Mode 2 starts at c2 and moves towards c1: with two points the second is
  // halfway, so blue is (1 + 0.5) / 2 = 0.75, or 0xBF, and red and green are 0.25, or 0x3F.
  for (const Case& c : {Case{0, 0xFFFFFFFFu, 0xFFFFFFFFu}, Case{1, 0x00FFFFFFu, 0x7FFFFFFFu},
                        // From blue with alpha 127 halfway towards grey.
                        Case{2, 0x7F0000FFu, 0x7F3F3FBFu}}) {
    r.device().ClearCalls();
    bc().DrawLineTrail(0, c.mode, History(2), 1, c1, c2);
    const auto v = VerticesOf<LineVertex>(Draws().at(0));
    EXPECT_EQ(v[0].diffuse, c.first) << "mode " << c.mode;
    EXPECT_EQ(v[1].diffuse, c.second) << "mode " << c.mode;
  }
}

TEST_F(Lines3DTest, TheBeamTrailDrawsTwoCrossedRibbons) {
  bc().DrawBeamTrail(1, 2, nullptr, History(3), 1, 1.0f, 1.0f);
  ASSERT_EQ(Draws().size(), 2u);
  const auto flat = VerticesOf<LineVertex>(Draws()[0]);
  const auto upright = VerticesOf<LineVertex>(Draws()[1]);
  ASSERT_EQ(flat.size(), 6u);
  ASSERT_EQ(upright.size(), 6u);
  // The v coordinate falls evenly along the trail and is 0 at its last point; both vertices of a
  // pair share it.
  const float v[3] = {0.875f, 0.4375f, 0.0f};
  for (int j = 0; j < 3; ++j) {
    const float x = static_cast<float>(j);
    // The first ribbon spreads along z and the second along y around the same points, so the trail
    // still has width when one of them is seen edge-on.
    EXPECT_EQ(At(flat[2 * j]), Vector3(x, 0, -1)) << j;
    EXPECT_EQ(At(flat[2 * j + 1]), Vector3(x, 0, 1)) << j;
    EXPECT_EQ(At(upright[2 * j]), Vector3(x, 1, 0)) << j;
    EXPECT_EQ(At(upright[2 * j + 1]), Vector3(x, -1, 0)) << j;
    for (const auto* ribbon : {&flat, &upright}) {
      EXPECT_EQ((*ribbon)[2 * j].u, 0.0f);
      EXPECT_EQ((*ribbon)[2 * j + 1].u, 1.0f);
      EXPECT_EQ((*ribbon)[2 * j].v, v[j]);
      EXPECT_EQ((*ribbon)[2 * j + 1].v, v[j]);
    }
  }
  // Grey rises over m = 2 x 3 / 1 = 6 steps: vertex k has k / 6 of 255.
  for (int k = 0; k < 6; ++k) {
    // The multiplication copies the grey into all four bytes, alpha included. Vertex 3 has 127, so
    // 0x7F7F7F7F; the last one stops at 212, short of white.
    const uint32_t grey = static_cast<uint32_t>(static_cast<float>(k) / 6.0f * 255.0f);
    EXPECT_EQ(flat[k].diffuse, grey * 0x01010101u) << k;
    EXPECT_EQ(upright[k].diffuse, flat[k].diffuse) << k;
  }
  for (const auto& d : Draws()) {
    EXPECT_EQ(d.type, gfx::PrimitiveType::TriangleStrip);
    EXPECT_EQ(d.primitiveCount, 4u);
  }
  EXPECT_EQ(RenderState(gfx::RenderState::Lighting), 1u);

  // Two points with step 2 pick no second point: nothing, lighting back on.
  r.device().ClearCalls();
  bc().DrawBeamTrail(1, 0, nullptr, History(2), 2, 1.0f, 1.0f);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(RenderState(gfx::RenderState::Lighting), 1u);
}

// Each call has arguments that would draw on an ordinary frame, so only the flag can keep it
// silent. The whole call record must stay empty, which rules out state changes as well as draws.
TEST_F(Lines3DTest, NothingIsDrawnOnALateFrame) {
  r.context.m_LateFrame = true;
  const float c[4] = {1, 1, 1, 1};
  bc().DrawLine3D(0, 0, 0, 1, 1, 1, 1, 1, 1, 1);
  bc().DrawRectOutline3D(1, 1, 1, 1, 1, 1);
  bc().DrawBoundingBox({0, 0, 0}, {1, 1, 1}, 0xFFFFFFFFu);
  bc().DrawBeam(nullptr, {0, 0, 0}, {1, 0, 0}, 1, 1, 1, 1, 1);
  bc().DrawLineTrail(0, 0, History(4), 1, c, c);
  bc().DrawBeamTrail(0, 0, nullptr, History(4), 1, 1, 1);
  EXPECT_TRUE(r.device().Calls().empty());
}

}  // namespace
