// The shader harness shares its test executable with tests that make and
// end devices of their own: each use must draw in the harness's context,
// whatever context came and went since.
#include <gtest/gtest.h>

#include "tests/support/GfxTestDevice.h"
#include "tests/support/ShaderQuad.h"

namespace {

using kelvo::test::ShaderQuad;

kelvo::test::Rgba DrawColour(const kelvo::test::Vec4& colour) {
  ShaderQuad& q = ShaderQuad::Get();
  q.Reset();
  q.SetAttribute(3, colour);
  std::string log;
  const unsigned program = q.Build(ShaderQuad::PassVertexShader(), ShaderQuad::ShowFragmentShader("color0"), log);
  EXPECT_NE(program, 0u) << log;
  return q.Draw(program);
}

TEST(ShaderQuadGl, DrawsInItsOwnContextAfterADeviceCameAndWentOrStillLives) {
  ASSERT_TRUE(ShaderQuad::Get().Ready()) << ShaderQuad::Get().Error();
  const kelvo::test::Rgba want = kelvo::test::ToRgba({0.2f, 0.4f, 0.6f, 0.8f});
  EXPECT_TRUE(kelvo::test::Near(DrawColour({0.2f, 0.4f, 0.6f, 0.8f}), want));
  {
    kelvo_test::GfxTestDevice gpu;  // its context is current while it lives
    ASSERT_TRUE(gpu.ok());
    const kelvo::test::Rgba got = DrawColour({0.2f, 0.4f, 0.6f, 0.8f});
    EXPECT_TRUE(kelvo::test::Near(got, want)) << "beside a live device: " << kelvo::test::ToString(got);
  }
  const kelvo::test::Rgba got = DrawColour({0.2f, 0.4f, 0.6f, 0.8f});
  EXPECT_TRUE(kelvo::test::Near(got, want)) << "after a device ended: " << kelvo::test::ToString(got);
}

}  // namespace
