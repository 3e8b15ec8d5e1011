#pragma once
// A vertex shader with every kind of constant the table reads (matrices of
// both orders, a bound register, scalars, an array), for the compiler's
// tests and the fuzz target's seeds.

namespace kelvo_test {

inline constexpr const char* kHlslTableShader = R"(
float4x4 mTransfer;
float4x3 mColumns;
row_major float4x4 mRows;
float4 FogParameter : register(c33);
float4 vLight;
float fScale;
float4 aPalette[3];

struct VS_OUTPUT {
  float4 Pos : POSITION;
  float4 Diffuse : COLOR0;
  float4 Tex : TEXCOORD1;
  float Fog : FOG;
};

VS_OUTPUT main(float4 Pos : POSITION, float3 Normal : NORMAL, float2 Tex : TEXCOORD0) {
  VS_OUTPUT o;
  o.Pos = mul(Pos, mTransfer) + mul(Pos, mRows) * 0;
  o.Diffuse = vLight * fScale + aPalette[1] + float4(mul(Pos, mColumns), 0);
  o.Tex = float4(Tex, Normal.x, 1);
  o.Fog = FogParameter.x;
  return o;
}
)";

}  // namespace kelvo_test
