// Bump-mapped toon mesh. Constants, set by name:
//   mTransfer    world x view x projection
//   mWorldxView  transpose of world x view
//   Test         inverse of world
//   vLight       direction to the light in object space (w 1)
//   FogParameter (1 / (end - start), end), also the fog register c33
// Outputs: the diffuse texture coordinates (stage 0), the normal map's
// (stage 1) and the light in tangent space (TEXCOORD3).
float4x4 mTransfer : register(c0);
float4x4 mWorldxView : register(c4);
float4x4 Test : register(c8);
float4 vLight : register(c12);
float4 FogParameter : register(c33);

struct VS_INPUT {
  float4 Pos : POSITION;
  float3 Normal : NORMAL;
  float4 Diffuse : COLOR0;
  float2 Tex0 : TEXCOORD0;
  float2 Tex1 : TEXCOORD1;
  float3 Tangent : TANGENT;
  float3 Binormal : BINORMAL;
};

struct VS_OUTPUT {
  float4 Pos : POSITION;
  float4 Diffuse : COLOR0;
  float2 Tex0 : TEXCOORD0;
  float2 Tex1 : TEXCOORD1;
  float3 Light : TEXCOORD3;
  float Fog : FOG;
};

VS_OUTPUT main(VS_INPUT i) {
  VS_OUTPUT o;
  o.Pos = mul(i.Pos, mTransfer);
  o.Diffuse = i.Diffuse;
  o.Tex0 = i.Tex0;
  o.Tex1 = i.Tex1;
  float3 l = normalize(vLight.xyz);
  o.Light = float3(dot(i.Tangent, l), dot(i.Binormal, l), dot(i.Normal, l));
  float z = mul(mWorldxView, i.Pos).z;
  o.Fog = (FogParameter.y - z) * FogParameter.x;
  return o;
}
