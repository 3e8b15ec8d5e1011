// A compiled HLSL vertex shader drawn headless, its named constants set
// through the constant table into the shared register array.
#include <gtest/gtest.h>

#include "platform/d3dx/HlslCompiler.h"
#include "tests/support/ShaderQuad.h"

namespace {

using kelvo::test::ShaderQuad;
using kelvo::test::Vec4;

// Forwards each upload from the constant table to the quad. The count is in registers, not floats,
// so v has to hold count * 4 values; two registers read v[0] to v[7]. The sink keeps a reference,
// so the quad must outlive it.
struct QuadSink : d3dx::ConstantSink {
  ShaderQuad& quad;
  explicit QuadSink(ShaderQuad& q) : quad(q) {}
  void SetFloatConstants(int start, const float* v, int count) override {
    std::vector<Vec4> regs;
    for (int i = 0; i < count; ++i) regs.push_back({v[i * 4], v[i * 4 + 1], v[i * 4 + 2], v[i * 4 + 3]});
    quad.SetVertexConstants(start, regs);
  }
};

// Constants without a register clause get theirs from the compiler, so the tests set them by name.
// FogParameter is pinned to c33 and can be written by number. mTransfer has HLSL's default
// column-major layout and mRows does not, yet both must give the same product.
const char* kShader = R"(
float4x4 mTransfer;
row_major float4x4 mRows;
float4 FogParameter : register(c33);
float4 vLight;

struct VS_OUTPUT {
  float4 Pos : POSITION;
  float4 Diffuse : COLOR0;
  float4 Tex1 : TEXCOORD1;
  float2 Tex2 : TEXCOORD2;
  float Fog : FOG;
};

VS_OUTPUT main(float4 Pos : POSITION, float4 Col : COLOR0, float2 Tex : TEXCOORD0) {
  VS_OUTPUT o;
  o.Pos = Pos;
  o.Diffuse = Col * vLight;
  o.Tex1 = mul(float4(Tex, 0, 1), mTransfer);
  o.Tex2 = mul(float4(Tex, 0, 1), mRows).xy;
  o.Fog = FogParameter.x;
  return o;
}
)";

class HlslDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(quad_.Ready()) << quad_.Error();
    // The quad is shared by all the tests here, so constants and attributes left by an earlier one
    // are cleared before new ones are set.
    quad_.Reset();
    std::string messages;
    ASSERT_TRUE(d3dx::CompileHlslVertexShader(kShader, {}, program_, table_, messages)) << messages;
    // Vectors are rows multiplied from the left, so the scaling on the left of the product acts
    // first and the translation is not scaled.
    d3dx::Matrix m = d3dx::MatrixMultiply(d3dx::MatrixScaling(0.5f, 2, 1), d3dx::MatrixTranslation(0.25f, 0.25f, 0));
    QuadSink sink(quad_);
    ASSERT_TRUE(table_.SetMatrix(sink, "mTransfer", m));
    ASSERT_TRUE(table_.SetMatrix(sink, "mRows", m));
    ASSERT_TRUE(table_.SetVector(sink, "vLight", {0.5f, 1, 0.25f, 1}));
    quad_.SetVertexConstants(33, {{0.75f, 0, 0, 0}});  // the engine's fog register
    // Location 3 feeds Col and location 8 feeds Tex; the numbers must agree with the locations the
    // compiler gives those semantics.
    quad_.SetAttribute(3, {1, 0.5f, 1, 0.5f});
    quad_.SetAttribute(8, {0.5f, 0.25f, 0, 1});
  }
  // Links the compiled vertex shader with a fragment shader that shows one named output as the
  // pixel colour, so an interpolated value can be read back from a draw.
  kelvo::test::Rgba Show(const char* what) {
    std::string log;
    unsigned p = quad_.Build(program_.glsl, ShaderQuad::ShowFragmentShader(what), log);
    EXPECT_NE(p, 0u) << log;
    return quad_.Draw(p);
  }
  ShaderQuad& quad_ = ShaderQuad::Get();
  d3dx::ShaderProgram program_;
  d3dx::HlslConstantTable table_;
};

TEST_F(HlslDraw, MatricesSetThroughTheTableTransformAsTheEngineMeansThem) {
  // (0.5, 0.25) scaled by (0.5, 2) and moved by (0.25, 0.25): (0.5, 0.75)
  EXPECT_TRUE(kelvo::test::Near(Show("tex1"), kelvo::test::ToRgba({0.5f, 0.75f, 0, 1})));
  // Tex2 has only two components; the missing ones are shown as 0 and 1.
  EXPECT_TRUE(kelvo::test::Near(Show("tex2"), kelvo::test::ToRgba({0.5f, 0.75f, 0, 1})));
}

TEST_F(HlslDraw, VectorsAndTheFixedFogRegister) {
  // Col times vLight, channel by channel: 1 x 0.5, 0.5 x 1, 1 x 0.25 and 0.5 x 1.
  EXPECT_TRUE(kelvo::test::Near(Show("color0"), kelvo::test::ToRgba({0.5f, 0.5f, 0.25f, 0.5f})));
  // Fog is a single float, shown as grey with alpha 1.
  EXPECT_TRUE(kelvo::test::Near(Show("fog"), kelvo::test::ToRgba({0.75f, 0.75f, 0.75f, 1})));
}

}  // namespace
