// The beam unit on the recording device: its quads, its end part and the
// vertex packing it is built from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "render/Beam.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/TriangleParticles.h"
#include "tests/support/RecordRenderer.h"

namespace {

using d3dx::Vector3;
using kelvo_test::RecordRenderer;
using kelvo_test::VerticesOf;

TEST(SetVertex3D, PacksAClampedTruncatedARGBColourAndZeroNormal) {
  struct Case {
    float a, r, g, b;
    uint32_t diffuse;
  };
  // Third row: 2.0 is held at 1 and gives FF for alpha, -1 and NaN both give 00, and 1.5 gives FF
  // for blue, hence 0xFF0000FF.
  const Case cases[] = {
      {1, 1, 1, 1, 0xFFFFFFFFu},
      {0.5f, 0.999f, 0.0039f, 0, 0x7FFE0000u},  // 127.5 -> 127, 254.7 -> 254, 0.99 -> 0
      {2.0f, -1.0f, NAN, 1.5f, 0xFF0000FFu},
  };
  for (const Case& c : cases) {
    Vertex3D v{};
    // A leftover normal is planted here, so the zero expected below shows that the call writes the
    // normal and does not merely leave it alone.
    v.nx = 9;
    EXPECT_EQ(CRenderContext::SetVertex3D(&v, 1, 2, 3, c.a, c.r, c.g, c.b, 0.25f, 0.75f), &v);
    EXPECT_EQ(v.diffuse, c.diffuse) << c.a << " " << c.r;
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(v.nx, 0.0f);
    EXPECT_EQ(v.u, 0.25f);
    EXPECT_EQ(v.v, 0.75f);
  }
}

class BeamTest : public ::testing::Test {
 protected:
  // The global is set only once the device exists. If creation fails, the assertion leaves SetUp
  // early and gtest skips the test body.
  void SetUp() override {
    ASSERT_TRUE(r.Create());
    g_pBitmapControler = r.renderer.get();
  }
  // The renderer belongs to r, which dies with the fixture right after this, so the global must
  // not keep pointing at it.
  void TearDown() override { g_pBitmapControler = nullptr; }
  const std::vector<gfx::record::DrawRecord>& Draws() { return r.device().Draws(); }
  // The device keeps only the latest world transform, so this tells where the last thing drawn was
  // placed, not the earlier ones.
  d3dx::Matrix World() {
    d3dx::Matrix m;
    r.device().GetTransform(gfx::TransformState::World, m);
    return m;
  }
  RecordRenderer r;
};

float Near(const Vector3& a, const Vector3& b) { return d3dx::Vec3Length(a - b); }

TEST_F(BeamTest, WithoutTargetPointsTwoCrossedQuadsOfItsLengthAndNothingMore) {
  CBeam beam;
  beam.Start({1, 2, 3}, {0, 0, 1}, 2.0f, 10.0f);
  beam.Draw();
  ASSERT_EQ(Draws().size(), 2u);
  for (const auto& d : Draws()) {
    EXPECT_EQ(d.type, gfx::PrimitiveType::TriangleStrip);
    EXPECT_EQ(d.primitiveCount, 2u);
    // Position and normal take 12 bytes each, the colour 4 and the texture coordinates 8: 36
    // together.
    EXPECT_EQ(d.stride, 36u);
  }
  const auto a = VerticesOf<Vertex3D>(Draws()[0]);
  const auto b = VerticesOf<Vertex3D>(Draws()[1]);
  ASSERT_EQ(a.size(), 4u);
  // Width 2 gives a half width of 1. The strip starts at the far end, z = 10, and its last vertex
  // lies at the near end on the opposite side.
  EXPECT_EQ(Vector3(a[0].x, a[0].y, a[0].z), Vector3(-1, 0, 10));
  EXPECT_EQ(Vector3(a[3].x, a[3].y, a[3].z), Vector3(1, 0, 0));
  EXPECT_EQ(Vector3(b[1].x, b[1].y, b[1].z), Vector3(0, 1, 10));
  EXPECT_EQ(a[0].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(a[1].u, 1.0f);
  EXPECT_EQ(a[2].v, 1.0f);
  // The far end lies 10 units along the direction from the position.
  EXPECT_LT(Near(d3dx::Vec3TransformCoord({0, 0, 10}, World()), {1, 2, 13}), 1e-4f);
  EXPECT_EQ(r.device().State().renderStates[static_cast<uint32_t>(gfx::RenderState::ZWriteEnable)], 0u);

  // While ending, the width falls with the fade countdown.
  r.device().ClearCalls();
  beam.End(4, 0);
  beam.m_FadeCount = 1;
  beam.Draw();
  ASSERT_EQ(Draws().size(), 2u);
  // The fade was started with 4 and the countdown forced to 1, so the half width is 1 x 1/4 =
  // 0.25.
  EXPECT_FLOAT_EQ(VerticesOf<Vertex3D>(Draws()[0])[1].x, 0.25f);
}

TEST_F(BeamTest, AnEndPointStopsTheBeamThereAndStartsTheContinuationOrSparks) {
  CBeam beam;
  beam.Start({0, 0, 0}, {1, 0, 0}, 2.0f, 10.0f);
  const Vector3 p(0, 0, 5), v(1, 0, 0);
  beam.SetTargetPoints(p, v);
  // The flag picks what follows the end point: 0 the continuation, 1 the sparks. It is set by hand
  // so that both branches are drawn.
  beam.m_SparkFlag = 0;
  beam.Draw();
  ASSERT_EQ(Draws().size(), 4u) << "the beam, then one continuation";
  EXPECT_EQ(VerticesOf<Vertex3D>(Draws()[0])[0].z, 5.0f) << "exactly to p";
  const auto cont = VerticesOf<Vertex3D>(Draws()[2]);
  // The continuation has its own length of 100; the 10 given to Start does not limit it.
  EXPECT_EQ(cont[0].z, 100.0f);
  EXPECT_EQ(cont[1].x, 1.0f) << "the half width";
  // The last transform is the continuation's: from p along v, 100 long.
  EXPECT_LT(Near(d3dx::Vec3TransformCoord({0, 0, 0}, World()), p), 1e-4f);
  EXPECT_LT(Near(d3dx::Vec3TransformCoord({0, 0, 100}, World()), {100, 0, 5}), 1e-3f);
  EXPECT_EQ(beam.m_Position, Vector3(0, 0, 0)) << "moved back afterwards";

  r.device().ClearCalls();
  beam.m_SparkFlag = 1;
  beam.Draw();
  ASSERT_EQ(Draws().size(), 10u) << "the beam, then four sparks of two quads";
  EXPECT_FLOAT_EQ(VerticesOf<Vertex3D>(Draws()[2])[1].x, 0.25f) << "a spark's half width is the core width";
  // Each spark leaves within a quarter turn about two axes of the direction
  // the beam had when its target points came (+x).
  for (const Vector3& d : beam.m_SparkDirections) {
    // The bound is 67.5 degrees, a cosine of about 0.38. Two 45 degree turns about perpendicular
    // axes deflect by 60 degrees at most, so there is some slack.
    EXPECT_GT(d3dx::Vec3Dot(d3dx::Vec3Normalize(d), {1, 0, 0}), std::cos(0.25f * 3.14159265f * 1.5f)) << d.x;
  }
  beam.Reset();
  EXPECT_EQ(beam.m_TargetPointsSet, 0);
  EXPECT_EQ(beam.m_SparkDirections[2], Vector3(0, 0, 0));
}

}  // namespace

namespace {

TEST(BeamStart, OneSparkFlashesWhereTheBeamStarts) {
  auto sparks = std::make_unique<CTriangleParticles>();
  g_pTriangleParticles = sparks.get();
  CBeam beam;
  beam.Start({1, 2, 3}, {0, 0, 1}, 2.0f, 10.0f);
  // Cleared before the first assertion, because a failing ASSERT returns at once and would leave
  // the global pointing at a destroyed particle system.
  g_pTriangleParticles = nullptr;
  ASSERT_EQ(sparks->GetCount(), 1u);
  const TriangleParticle& p = *sparks->m_Particles[0];
  EXPECT_EQ(p.position, Vector3(1, 2, 3));
  EXPECT_EQ(p.velocity, Vector3(0, 0, 0));
  EXPECT_EQ(p.life, 45);
  EXPECT_EQ(p.damping, 0.0f);
  EXPECT_EQ(p.size, 0.5f);
  // Without the spark system the beam still starts.
  CBeam quiet;
  quiet.Start({4, 5, 6}, {0, 0, 1}, 2.0f, 10.0f);
  EXPECT_EQ(quiet.m_Position, Vector3(4, 5, 6));
}

}  // namespace
