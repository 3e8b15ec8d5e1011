/*
 * Turns fixed-pipeline state, packed into a VertexKey or a PixelKey, into GLSL source text for
 * shaders that reproduce it. The two builders append lines to a string and share no mutable state;
 * choices in the key decide which code is written, while changing values such as matrices, lights
 * and factors are read at draw time from one uniform block. The vertex shader hands colours,
 * texture coordinates and fog to the pixel shader through GLSL's compatibility built-ins. The keys
 * used together must therefore agree on fog: the pixel shader expects either a finished factor or
 * a raw distance in gl_FogFragCoord.
 */
#include "platform/gfx/gl/FixedFunction.h"

#include <string>

#include "platform/d3dx/ShaderProgram.h"
#include "platform/gfx/device.h"

namespace gfx::gl {

namespace {

namespace v = gfx::value;

std::string N(int i) { return std::to_string(i); }

// Builds names such as ka_texcoord with the index appended. The builders below also spell some of
// these names out by hand, such as ka_normal0 and ka_positiont0, so a change to the prefix must be
// made in both places.
std::string InputName(d3dx::DeclUsage usage, int index) {
  return std::string("ka_") + d3dx::DeclUsageName(usage) + N(index);
}

// The order and types here define the std140 layout, so whatever fills the buffer must match them
// member by member. Using nothing but mat4 and vec4 keeps the block free of padding. Some w
// components carry extra values: k_LightPosition.w is the light's range and k_LightDirection.w the
// spot falloff exponent. In k_Fog, y is the linear end, z the density and w the linear scale.
const char kFixedBlock[] = R"(layout(std140) uniform KelvoFixed {
  mat4 k_World;
  mat4 k_WorldView;
  mat4 k_WorldViewProj;
  mat4 k_NormalMatrix;
  mat4 k_TexMatrix[8];
  vec4 k_MatDiffuse, k_MatAmbient, k_MatSpecular, k_MatEmissive;
  vec4 k_MatPower;
  vec4 k_GlobalAmbient;
  vec4 k_LightDiffuse[8];
  vec4 k_LightSpecular[8];
  vec4 k_LightAmbient[8];
  vec4 k_LightPosition[8];
  vec4 k_LightDirection[8];
  vec4 k_LightAttenuation[8];
  vec4 k_LightSpot[8];
  vec4 k_Fog;
  vec4 k_FogColor;
  vec4 k_TextureFactor;
  vec4 k_BumpMatrix[8];
  vec4 k_BumpLuminance[8];
  vec4 k_StageConstant[8];
  vec4 k_ClipPlane[6];
  vec4 k_Viewport;
  vec4 k_PixelOffset;
  vec4 k_AlphaRef;
};
)";

// The #version line has to come before everything else in the shader. The compatibility profile is
// needed because the generated code uses gl_FrontColor, gl_TexCoord, gl_FogFragCoord and similar
// built-ins that the core profile lacks.
std::string Prelude() { return std::string("#version 330 compatibility\n") + kFixedBlock; }

// A vertex input as translated shaders name it, at its fixed location.
std::string Input(d3dx::DeclUsage usage, int index) {
  return "layout(location = " + N(d3dx::AttributeLocation(usage, index)) + ") in vec4 " + InputName(usage, index) +
         ";\n";
}

// The fog factor of linear fog; a range of zero length is a hard edge at
// its end instead of a division by zero.
const char kLinearFog[] = R"(float KelvoLinearFog(float d) {
  if (k_Fog.w == 0.0) return d <= k_Fog.y ? 1.0 : 0.0;
  return (k_Fog.y - d) * k_Fog.w;
}
)";

// Modes are 1 for exponential, 2 for squared exponential and 3 for linear; anything else gives
// 1.0, meaning no fog. The result is not clamped here, PixelEpilogue does that. Linear example:
// with end 100 and scale 0.02, distance 75 gives (100 - 75) * 0.02 = 0.5. Mode 3 calls
// KelvoLinearFog, so the builder must have emitted kLinearFog first.
std::string FogFactor(int mode, const char* d) {
  std::string ds = d;
  switch (mode) {
    case 1: return "exp(-k_Fog.z * " + ds + ")";
    case 2: return "exp(-(k_Fog.z * " + ds + ") * (k_Fog.z * " + ds + "))";
    case 3: return "KelvoLinearFog(" + ds + ")";
    default: return "1.0";
  }
}

// Fog after the colour is known (the alpha test stays GL state).
std::string PixelEpilogue(uint8_t fogMode) {
  std::string s;
  // Mode 1 takes gl_FogFragCoord as a ready factor, where 1.0 keeps the colour and 0.0 gives pure
  // fog colour.
  if (fogMode == 1) {
    s += "  c.rgb = mix(k_FogColor.rgb, c.rgb, clamp(gl_FogFragCoord, 0.0, 1.0));\n";
  } else if (fogMode >= 2 && fogMode <= 4) {
    // Pixel modes 2 to 4 are FogFactor's modes 1 to 3 shifted by one, because 1 already means a
    // factor from the vertex shader. Here gl_FogFragCoord holds a distance.
    s += "  c.rgb = mix(k_FogColor.rgb, c.rgb, clamp(" + FogFactor(fogMode - 1, "abs(gl_FogFragCoord)") +
         ", 0.0, 1.0));\n";
  }
  s += "  gl_FragData[0] = c;\n";
  return s;
}

// A vertex colour replaces the material only if colorVertex is set and the vertex really has that
// colour; otherwise the material is the fallback. The result is a bare GLSL name, so callers can
// append .rgb or .a to it.
std::string MaterialSource(const VertexKey& k, uint8_t source, const char* material) {
  if (k.colorVertex) {
    if (source == v::kMcsColor1 && k.hasColor0) return "inDiffuse";
    if (source == v::kMcsColor2 && k.hasColor1) return "inSpecular";
  }
  return material;
}

// Emits the lighting part of main, which relies on viewPos, inDiffuse and inSpecular being
// declared before it. Everything is computed in view space, so light positions and directions in
// the block must be in view space too.
std::string Lighting(const VertexKey& k) {
  std::string s;
  s += "  vec3 n = (k_NormalMatrix * vec4(" + std::string(k.hasNormal ? "ka_normal0.xyz" : "vec3(0.0)") + ", 0.0)).xyz;\n";
  if (k.normalizeNormals) s += "  n = normalize(n);\n";
  s += "  vec3 ambientSum = vec3(0.0), diffuseSum = vec3(0.0), specularSum = vec3(0.0);\n";
  // Without a local viewer the eye direction is one constant for all vertices, pointing along
  // negative z.
  s += "  vec3 toEye = " + std::string(k.localViewer ? "normalize(-viewPos.xyz)" : "vec3(0.0, 0.0, -1.0)") + ";\n";
  for (int i = 0; i < 8; ++i) {
    uint8_t type = k.lightType[i];
    if (!type) continue;
    std::string I = N(i);
    // Each light gets its own GLSL scope, so that L, att, d and the rest can be declared again for
    // the next light.
    s += "  {\n";
    if (type == static_cast<uint8_t>(LightType::Directional)) {
      s += "    vec3 L = -k_LightDirection[" + I + "].xyz;\n    float att = 1.0;\n";
    } else {
      s += "    vec3 toLight = k_LightPosition[" + I + "].xyz - viewPos.xyz;\n";
      // A vertex exactly at the light would divide by zero, so L becomes zero there: the light
      // then adds no diffuse or specular, but still adds ambient.
      s += "    float d = length(toLight);\n    vec3 L = d > 0.0 ? toLight / d : vec3(0.0);\n";
      s += "    vec4 a = k_LightAttenuation[" + I + "];\n";
      // Beyond the range the light is cut to zero rather than faded. Inside it, attenuation (1,
      // 0.5, 0) at distance 2 gives 1 / (1 + 1) = 0.5; the 1e-6 floor covers coefficients that are
      // all zero.
      s += "    float att = d > k_LightPosition[" + I + "].w ? 0.0 : 1.0 / max(a.x + a.y * d + a.z * d * d, 1e-6);\n";
      if (type == static_cast<uint8_t>(LightType::Spot)) {
        s += "    float rho = dot(-L, k_LightDirection[" + I + "].xyz);\n";
        s += "    vec4 sp = k_LightSpot[" + I + "];\n";
        // sp.x and sp.y are the cosines of the inner and outer cone, so a larger rho is nearer the
        // axis. With 0.9 and 0.7, a rho of 0.8 gives 0.5 raised to the falloff exponent.
        s += "    float spot = rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : pow(max((rho - sp.y) / max(sp.x - sp.y, 1e-6), 0.0), "
             "k_LightDirection[" + I + "].w));\n";
        s += "    att *= spot;\n";
      }
    }
    s += "    float nl = max(dot(n, L), 0.0);\n";
    // The ambient term is scaled by att but not by nl, so range and spot cone limit it while the
    // surface's facing does not.
    s += "    ambientSum += att * k_LightAmbient[" + I + "].rgb;\n";
    s += "    diffuseSum += att * nl * k_LightDiffuse[" + I + "].rgb;\n";
    if (k.specularEnable) {
      s += "    if (nl > 0.0) {\n      vec3 h = normalize(L + toEye);\n";
      s += "      specularSum += att * pow(max(dot(n, h), 0.0), k_MatPower.x) * k_LightSpecular[" + I + "].rgb;\n    }\n";
    }
    s += "  }\n";
  }
  std::string cd = MaterialSource(k, k.diffuseSource, "k_MatDiffuse");
  std::string ca = MaterialSource(k, k.ambientSource, "k_MatAmbient");
  std::string cs = MaterialSource(k, k.specularSource, "k_MatSpecular");
  std::string ce = MaterialSource(k, k.emissiveSource, "k_MatEmissive");
  // Alpha comes from the diffuse source alone; lights never change it.
  s += "  gl_FrontColor = clamp(vec4(" + ce + ".rgb + " + ca + ".rgb * (k_GlobalAmbient.rgb + ambientSum) + " + cd +
       ".rgb * diffuseSum, " + cd + ".a), 0.0, 1.0);\n";
  if (k.specularEnable) {
    s += "  gl_FrontSecondaryColor = clamp(vec4(" + cs + ".rgb * specularSum, " + cs + ".a), 0.0, 1.0);\n";
  } else {
    s += "  gl_FrontSecondaryColor = vec4(0.0);\n";
  }
  return s;
}

// The vertex's texture set as four components, extended as the device
// does: (u) -> (u, 1, 0, 0), (u, v) -> (u, v, 1, 0), (u, v, w) -> (u, v, w, 1).
std::string TexInput(const VertexKey& k, int set) {
  // The attribute is declared only when texSize is non-zero, so the default case below must not
  // mention its name.
  std::string a = InputName(d3dx::DeclUsage::TexCoord, set);
  switch (k.texSize[set]) {
    case 1: return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
    case 2: return "vec4(" + a + ".xy, 1.0, 0.0)";
    case 3: return "vec4(" + a + ".xyz, 1.0)";
    case 4: return a;
    default: return "vec4(0.0, 0.0, 1.0, 0.0)";
  }
}

}  // namespace

// Inputs are declared only for what the key says the vertex has, and main then fills in constants
// for missing colours. The pixel offset is added last, multiplied by w so that it is still the
// same size on screen after the perspective divide.
std::string BuildVertexShader(const VertexKey& k) {
  using d3dx::DeclUsage;
  std::string s = Prelude();
  if (k.fogMode == 3) s += kLinearFog;
  s += k.pretransformed ? Input(DeclUsage::PositionT, 0) : Input(DeclUsage::Position, 0);
  if (k.hasNormal) s += Input(DeclUsage::Normal, 0);
  if (k.hasColor0) s += Input(DeclUsage::Color, 0);
  if (k.hasColor1) s += Input(DeclUsage::Color, 1);
  for (int i = 0; i < 8; ++i)
    if (k.texSize[i]) s += Input(DeclUsage::TexCoord, i);
  s += "void main() {\n";
  s += std::string("  vec4 inDiffuse = ") + (k.hasColor0 ? "ka_color0" : "vec4(1.0)") + ";\n";
  s += std::string("  vec4 inSpecular = ") + (k.hasColor1 ? "ka_color1" : "vec4(0.0)") + ";\n";
  if (k.pretransformed) {
    // The input w is a reciprocal, so it is inverted to recover clip-space w; zero falls back to
    // 1.0.
    s += "  vec4 p = ka_positiont0;\n  float w = p.w != 0.0 ? 1.0 / p.w : 1.0;\n";
    // Maps window coordinates to -1..1 and flips y. In a viewport at 0 with width 640, x = 320
    // gives 0, and y at the top edge gives 1.
    s += "  vec2 ndc = vec2((p.x - k_Viewport.x) * 2.0 / k_Viewport.z - 1.0, 1.0 - (p.y - k_Viewport.y) * 2.0 / "
         "k_Viewport.w);\n";
    // Multiplying by w cancels the later divide, leaving the position as given while still
    // interpolating with correct perspective.
    s += "  gl_Position = vec4(ndc * w, p.z * w, w);\n";
    s += "  vec4 viewPos = vec4(0.0, 0.0, 0.0, 1.0);\n";
    s += "  gl_FrontColor = clamp(inDiffuse, 0.0, 1.0);\n  gl_FrontSecondaryColor = clamp(inSpecular, 0.0, 1.0);\n";
    // The fog factor of pre-transformed vertices is their specular alpha.
    s += "  gl_FogFragCoord = inSpecular.a;\n";
  } else {
    s += "  vec4 pos = vec4(ka_position0.xyz, 1.0);\n";
    s += "  vec4 viewPos = k_WorldView * pos;\n  gl_Position = k_WorldViewProj * pos;\n";
    s += "  vec4 worldPos = k_World * pos;\n";
    // Only the enabled planes are written: a distance left in the shader
    // of a disabled plane would still clip on some drivers.
    for (int i = 0; i < 6; ++i)
      if (k.clipMask & (1 << i)) s += "  gl_ClipDistance[" + N(i) + "] = dot(worldPos, k_ClipPlane[" + N(i) + "]);\n";
    if (k.lighting) {
      s += Lighting(k);
    } else {
      s += "  gl_FrontColor = clamp(inDiffuse, 0.0, 1.0);\n  gl_FrontSecondaryColor = clamp(inSpecular, 0.0, 1.0);\n";
    }
    std::string d = k.rangeFog ? "length(viewPos.xyz)" : "abs(viewPos.z)";
    if (k.fogMode >= 1 && k.fogMode <= 3) {
      // Vertex modes 1 to 3 finish the factor here; mode 4 below passes the plain distance on for
      // the pixel shader to evaluate.
      s += "  gl_FogFragCoord = " + FogFactor(k.fogMode, d.c_str()) + ";\n";
    } else if (k.fogMode == 4) {
      s += "  gl_FogFragCoord = " + d + ";\n";
    } else {
      s += "  gl_FogFragCoord = 1.0;\n";
    }
  }
  for (int i = 0; i < 8; ++i) {
    if (i >= k.stageCount) {
      s += "  gl_TexCoord[" + N(i) + "] = vec4(0.0, 0.0, 0.0, 1.0);\n";
      continue;
    }
    const VertexKey::Tex& t = k.tex[i];
    const std::string normal = std::string(k.hasNormal ? "ka_normal0.xyz" : "vec3(0.0)");
    std::string tc;
    // Pre-transformed vertices use their own coordinates whatever the generation mode says, and
    // skip the texture matrix further down. The mask keeps the set index within the eight texSize
    // entries.
    if (k.pretransformed || t.generation == 0) {
      tc = TexInput(k, t.source & 7);
    } else if (t.generation == 1) {
      tc = "vec4(normalize((k_NormalMatrix * vec4(" + normal + ", 0.0)).xyz), 1.0)";
    } else if (t.generation == 2) {
      tc = "vec4(viewPos.xyz, 1.0)";
    } else {
      // Any other generation value yields the view direction reflected about the view-space
      // normal.
      tc = "vec4(reflect(normalize(viewPos.xyz), normalize((k_NormalMatrix * vec4(" + normal + ", 0.0)).xyz)), 1.0)";
    }
    if (t.transform && !k.pretransformed) tc = "(k_TexMatrix[" + N(i) + "] * " + tc + ")";
    s += "  gl_TexCoord[" + N(i) + "] = " + tc + ";\n";
  }
  // Pixel centres lie on integer coordinates: shift by the pixel offset.
  s += "  gl_Position.xy += k_PixelOffset.xy * gl_Position.w;\n";
  s += "}\n";
  return s;
}

namespace {

std::string ArgValue(uint8_t arg, int stage, bool hasTexture) {
  std::string base;
  switch (arg & v::kTaSelectMask) {
    case v::kTaDiffuse: base = "diffuse"; break;
    case v::kTaCurrent: base = stage == 0 ? "diffuse" : "current"; break;
    case v::kTaTexture: base = hasTexture ? "t" + N(stage) : "vec4(1.0)"; break;
    case v::kTaTFactor: base = "k_TextureFactor"; break;
    case v::kTaSpecular: base = "specular"; break;
    case v::kTaTemp: base = "temp"; break;
    case v::kTaConstant: base = "k_StageConstant[" + N(stage) + "]"; break;
    default: base = "current"; break;
  }
  if (arg & v::kTaComplement) base = "(vec4(1.0) - " + base + ")";
  if (arg & v::kTaAlphaReplicate) base = base + ".aaaa";
  return base;
}

// One operation on vec4 arguments a1, a2, a0; the caller takes .rgb or .a.
std::string OpValue(uint8_t op, int stage, bool hasTexture) {
  // The returned text refers to a1, a2 and a0 by name, so the caller must declare them first and
  // put parentheses round the result before taking a component. Range is also left to the caller:
  // 0.75 * 0.75 * 2 is 1.125 until it is clamped.
  std::string tex = hasTexture ? "t" + N(stage) : "vec4(1.0)";
  switch (op) {
    case v::kTopSelectArg1: return "a1";
    case v::kTopSelectArg2: return "a2";
    case v::kTopModulate: return "a1 * a2";
    case v::kTopModulate2x: return "a1 * a2 * 2.0";
    case v::kTopModulate4x: return "a1 * a2 * 4.0";
    case v::kTopAdd: return "a1 + a2";
    case v::kTopAddSigned: return "a1 + a2 - 0.5";
    case v::kTopAddSigned2x: return "(a1 + a2 - 0.5) * 2.0";
    case v::kTopSubtract: return "a1 - a2";
    case v::kTopAddSmooth: return "a1 + a2 - a1 * a2";
    case v::kTopBlendDiffuseAlpha: return "mix(a2, a1, diffuse.a)";
    case v::kTopBlendTextureAlpha: return "mix(a2, a1, " + tex + ".a)";
    case v::kTopBlendFactorAlpha: return "mix(a2, a1, k_TextureFactor.a)";
    case v::kTopBlendTextureAlphaPM: return "a1 + a2 * (1.0 - " + tex + ".a)";
    case v::kTopBlendCurrentAlpha: return std::string("mix(a2, a1, ") + (stage == 0 ? "diffuse" : "current") + ".a)";
    case v::kTopPremodulate: return "a1";
    case v::kTopModulateAlphaAddColor: return "vec4(a1.rgb + a1.a * a2.rgb, a1.a)";
    case v::kTopModulateColorAddAlpha: return "vec4(a1.rgb * a2.rgb + a1.a, a1.a)";
    case v::kTopModulateInvAlphaAddColor: return "vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a)";
    case v::kTopModulateInvColorAddAlpha: return "vec4((vec3(1.0) - a1.rgb) * a2.rgb + a1.a, a1.a)";
    // Arguments are centred on 0.5, and the factor 4 restores full range: two inputs of (1, 0.5,
    // 0.5) give 0.25 * 4 = 1.
    case v::kTopDotProduct3: return "vec4(dot(a1.rgb - 0.5, a2.rgb - 0.5) * 4.0)";
    case v::kTopMultiplyAdd: return "a0 + a1 * a2";
    case v::kTopLerp: return "mix(a2, a1, a0)";
    default: return "a1";
  }
}

bool IsBump(uint8_t op) { return op == v::kTopBumpEnvMap || op == v::kTopBumpEnvMapLuminance; }

}  // namespace

// Chains the texture stages through current, which starts as the diffuse colour and is the output
// even when there are no stages. temp is a second register that shows only if a later stage reads
// it. Specular is added after the last stage and fog after that, so fog covers the highlight too.
std::string BuildPixelShader(const PixelKey& k) {
  std::string s = Prelude();
  if (k.fogMode == 4) s += kLinearFog;
  for (int i = 0; i < k.stageCount && i < 8; ++i) {
    if (k.stages[i].texture == 1) s += "uniform sampler2D ksampler" + N(i) + ";\n";
    if (k.stages[i].texture == 2) s += "uniform samplerCube ksampler" + N(i) + ";\n";
  }
  s += "void main() {\n";
  s += "  vec4 diffuse = gl_Color;\n  vec4 specular = gl_SecondaryColor;\n";
  s += "  vec4 current = diffuse;\n  vec4 temp = vec4(0.0);\n";
  s += "  vec2 bump = vec2(0.0);\n  float bumpLum = 1.0;\n";
  for (int i = 0; i < k.stageCount && i < 8; ++i) {
    const PixelKey::Stage& st = k.stages[i];
    const bool hasTexture = st.texture != 0;
    // A bump stage affects only the stage directly after it.
    const bool afterBump = i > 0 && IsBump(k.stages[i - 1].colorOp);
    std::string I = N(i);
    s += "  {\n";
    if (hasTexture) {
      std::string tc = "gl_TexCoord[" + I + "]";
      if (st.projected) {
        // projected names which component to divide by: 1 is x, 2 is y, 3 is z, and 4 or more is
        // w. The unused entry 0 keeps the index aligned.
        const char* comp[] = {"x", "x", "y", "z", "w"};
        tc = "(" + tc + " / " + tc + "." + comp[st.projected > 4 ? 4 : st.projected] + ")";
      }
      if (st.texture == 2) {
        s += "    vec4 t" + I + " = texture(ksampler" + I + ", " + tc + ".xyz);\n";
      } else {
        s += "    vec4 t" + I + " = texture(ksampler" + I + ", " + tc + ".xy" + (afterBump ? " + bump" : "") + ");\n";
      }
      if (afterBump && k.stages[i - 1].colorOp == v::kTopBumpEnvMapLuminance) s += "    t" + I + ".rgb *= bumpLum;\n";
    }
    if (IsBump(st.colorOp)) {
      if (hasTexture) {
        // Multiplies the row vector (r, g) by a 2x2 matrix stored as x, y in the first row and z,
        // w in the second.
        s += "    bump = vec2(t" + I + ".r * k_BumpMatrix[" + I + "].x + t" + I + ".g * k_BumpMatrix[" + I +
             "].z, t" + I + ".r * k_BumpMatrix[" + I + "].y + t" + I + ".g * k_BumpMatrix[" + I + "].w);\n";
        s += "    bumpLum = clamp(t" + I + ".b * k_BumpLuminance[" + I + "].x + k_BumpLuminance[" + I +
             "].y, 0.0, 1.0);\n";
      }
      s += "  }\n";
      // A bump stage leaves current and temp untouched, so the following stage still sees the
      // colour from before it. The scope is closed above because this skips the normal closing
      // brace.
      continue;
    }
    s += "    vec4 a1 = " + ArgValue(st.colorArg1, i, hasTexture) + ";\n";
    s += "    vec4 a2 = " + ArgValue(st.colorArg2, i, hasTexture) + ";\n";
    s += "    vec4 a0 = " + ArgValue(st.colorArg0, i, hasTexture) + ";\n";
    s += "    vec3 rgb = clamp((" + OpValue(st.colorOp, i, hasTexture) + ").rgb, 0.0, 1.0);\n";
    std::string prior = i == 0 ? "diffuse" : "current";
    // The dot product also supplies alpha, overriding the stage's alpha operation. A disabled or
    // zero alpha operation passes the incoming alpha through.
    if (st.colorOp == v::kTopDotProduct3) {
      s += "    float alpha = rgb.r;\n";
    } else if (st.alphaOp == v::kTopDisable || st.alphaOp == 0) {
      s += "    float alpha = " + prior + ".a;\n";
    } else {
      // The arguments are reused for alpha, which is possible because rgb is already computed.
      // Registers are written only after both halves, so alpha still reads the previous stage's
      // current and not this stage's colour.
      s += "    a1 = " + ArgValue(st.alphaArg1, i, hasTexture) + ";\n";
      s += "    a2 = " + ArgValue(st.alphaArg2, i, hasTexture) + ";\n";
      s += "    a0 = " + ArgValue(st.alphaArg0, i, hasTexture) + ";\n";
      s += "    float alpha = clamp((" + OpValue(st.alphaOp, i, hasTexture) + ").a, 0.0, 1.0);\n";
    }
    if ((st.resultArg & v::kTaSelectMask) == v::kTaTemp) {
      s += "    temp = vec4(rgb, alpha);\n";
    } else {
      s += "    current = vec4(rgb, alpha);\n";
    }
    s += "  }\n";
  }
  s += "  vec4 c = current;\n";
  if (k.specularAdd) s += "  c.rgb = clamp(c.rgb + specular.rgb, 0.0, 1.0);\n";
  s += PixelEpilogue(k.fogMode);
  s += "}\n";
  return s;
}

}  // namespace gfx::gl
