#pragma once
// What a vertex or pixel shader becomes once it has been assembled (or, for
// HLSL vertex shaders, compiled): GLSL source for the OpenGL compatibility
// profile and the description of what it needs from the device. This is the
// "code buffer" that the device's CreateVertexShader and CreatePixelShader
// take.
//
// The binding contract between a translated shader and the GL device:
//
// Constants
//   vertex shaders   uniform vec4  kvc[256];   float registers c0..c255
//                    uniform ivec4 kvi[16];    integer registers i0..i15
//                    uniform bool  kvb[16];    boolean registers b0..b15
//   pixel shaders    uniform vec4  kpc[32];    float registers c0..c31
//   The device keeps one array per stage and uploads it whole (or the part
//   it changed); values stay across shader changes. Registers given by
//   "def", "defi" or "defb" in the shader are literals inside the GLSL and
//   override the array while that shader runs. An HLSL shader reads the
//   same kvc array at the registers of its constant table.
//   A ps_1_x shader sees its float constants clamped to -1..1.
//
// Vertex inputs: one attribute per declared (usage, index), at the fixed
//   location of AttributeTable() (AttributeLocation below). The device binds
//   vertex declarations and FVF codes by the same table (FVF position ->
//   POSITION0, XYZRHW -> POSITIONT0, normal -> NORMAL0, diffuse -> COLOR0,
//   specular -> COLOR1, texture set n -> TEXCOORDn). Colours must arrive as
//   (red, green, blue, alpha) in 0..1, so a Direct3D colour word is bound
//   with size GL_BGRA, normalised unsigned bytes. Components that the
//   stream does not hold read as (0, 0, 0, 1).
//   A POSITIONT input (pre-transformed: x, y in viewport pixels, z, rhw)
//   reaches the shader already in clip space, made with
//     uniform vec4 kscreen;  // (2 / viewport width, 2 / viewport height,
//                            //  viewport x, viewport y)
//
// Vertex outputs = pixel inputs (the built-in varyings of the compatibility
// profile, so glShadeModel(GL_FLAT) flattens the colours as Direct3D's flat
// shade mode does):
//   oPos              gl_Position, then gl_Position.xy += kpixeloffset * w
//                     with  uniform vec2 kpixeloffset;  (0 by default).
//                     Direct3D 9 puts pixel centres on whole screen
//                     coordinates, GL half a pixel further: with an upper-left
//                     origin (-1 / viewport width, 1 / viewport height)
//                     moves the picture onto Direct3D's pixels.
//                     Depth is Direct3D's 0..1: the device uses
//                     glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE).
//   clip planes       gl_ClipDistance[0..5] = dot(oPos, kclipplane[i]) with
//                     uniform vec4 kclipplane[6];  the user clip planes in
//                     clip space (the device carries its world-space planes
//                     there; a disabled plane is not enabled in GL).
//   oD0, oD1          gl_FrontColor, gl_FrontSecondaryColor (clamped 0..1)
//                     -> pixel v0, v1 (gl_Color, gl_SecondaryColor)
//   oT0..oT7          gl_TexCoord[0..7] -> pixel t0..t7
//   oFog              gl_FogFragCoord: the fog factor, 1 = no fog
//   oPts              gl_PointSize (the device enables GL_PROGRAM_POINT_SIZE)
//   Outputs a shader does not write read as: oD0 (1, 1, 1, 1),
//   oD1 (0, 0, 0, 0), oT (0, 0, 0, 1), oFog 1.
//   The device's fixed-function vertex processing writes the same
//   built-ins, so it pairs with a translated pixel shader, and a translated
//   vertex shader pairs with the fixed-function pixel stages.
//
// Pixel shaders
//   samplers          uniform sampler2D / samplerCube / sampler3D ksamplerN
//                     for stage N (texture unit N); the kind of each stage
//                     is in ShaderProgram::samplers.
//   bump environment  uniform vec4 kbumpenv[8];  // stage N: (MAT00, MAT01,
//                                                //  MAT10, MAT11)
//                     uniform vec4 kbumplum[8];  // stage N: (LSCALE,
//                                                //  LOFFSET, 0, 0)
//                     declared only when the shader reads them
//                     (bumpEnvStages, bumpLuminanceStages).
//   fog               uniform bool kfogenable; uniform vec3 kfogcolor;
//                     the colour is blended with the fog colour by
//                     gl_FogFragCoord after the shader, as Direct3D does.
//   outputs           gl_FragData[0..3] (r0 of ps_1_x, oC0..oC3 of ps_2_0),
//                     gl_FragDepth (oDepth, texdepth, texm3x2depth).
//   The alpha test stays GL state (it follows the fragment shader in the
//   compatibility profile).
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx {

enum class ShaderStage : uint8_t { Vertex, Pixel };

// Vertex element usages, numbered as Direct3D numbers them (vertex
// declarations stored in files use these values).
enum class DeclUsage : uint8_t {
  Position = 0,
  BlendWeight = 1,
  BlendIndices = 2,
  Normal = 3,
  PSize = 4,
  TexCoord = 5,
  Tangent = 6,
  Binormal = 7,
  TessFactor = 8,
  PositionT = 9,
  Color = 10,
  Fog = 11,
  Depth = 12,
  Sample = 13,
};

struct AttributeSlot {
  DeclUsage usage;
  uint8_t usageIndex;
  uint8_t location;
};

// The fixed attribute locations (GL guarantees 16, which Mesa gives):
//   0 POSITION0 and POSITIONT0   1 BLENDWEIGHT0   2 NORMAL0   3 COLOR0
//   4 COLOR1   5 BLENDINDICES0   6 TANGENT0   7 BINORMAL0
//   8..15 TEXCOORD0..7
//   and, sharing the places of texture sets 4 to 7 (a shader cannot
//   declare both of a pair): 12 NORMAL1   13 POSITION1   14 PSIZE0   15 FOG0
// Any other pair has no location.
const std::vector<AttributeSlot>& AttributeTable();

// -1 when the pair has no location.
int AttributeLocation(DeclUsage usage, int usageIndex);
// "position", "texcoord", ... (as in the dcl_ instructions); null for a
// value outside the enumeration.
const char* DeclUsageName(DeclUsage usage);

// Shader version tokens as Direct3D encodes them: 0xFFFE0000 | major << 8 |
// minor for vertex shaders, 0xFFFF0000 | ... for pixel shaders.
constexpr uint32_t VertexShaderVersion(int major, int minor) {
  return 0xFFFE0000u | (uint32_t(major) << 8) | uint32_t(minor);
}
constexpr uint32_t PixelShaderVersion(int major, int minor) {
  return 0xFFFF0000u | (uint32_t(major) << 8) | uint32_t(minor);
}
// The pixel-shader check of loading: a device whose PixelShaderVersion cap
// is below 1.3 (0xFFFF0103) gets no pixel shaders at all.
constexpr bool PixelShaderVersionBelow13(uint32_t capsVersion) { return capsVersion < PixelShaderVersion(1, 3); }
constexpr int ShaderVersionMajor(uint32_t token) { return int((token >> 8) & 0xFF); }
constexpr int ShaderVersionMinor(uint32_t token) { return int(token & 0xFF); }

// The range of ps_1_x arithmetic: every value written to a temporary is
// clamped to [-max, max]. The devices report it as their
// PixelShader1xMaxValue cap, and translated ps_1_x code clamps to it.
inline constexpr float kPixelShader1xMaxValue = 8.0f;

enum class TextureKind : uint8_t { None, Tex2D, Cube, Volume };

struct VertexInput {
  DeclUsage usage = DeclUsage::Position;
  uint8_t usageIndex = 0;
  uint8_t location = 0;
  uint8_t inputRegister = 0;  // v#; 0xFF for an HLSL parameter
};

struct ShaderProgram {
  ShaderStage stage = ShaderStage::Vertex;
  uint32_t version = 0;  // version token
  std::string glsl;

  // Vertex shaders: the attributes the shader reads.
  std::vector<VertexInput> inputs;
  bool positionT = false;  // reads a pre-transformed position (kscreen)

  // Pixel shaders: the kind of texture each stage samples (None: unused).
  std::array<TextureKind, 16> samplers{};
  uint8_t bumpEnvStages = 0;        // bit N: kbumpenv[N] is read
  uint8_t bumpLuminanceStages = 0;  // bit N: kbumplum[N] is read
  int colorOutputs = 0;             // number of gl_FragData outputs written
  bool writesDepth = false;
  bool usesKill = false;

  // Float registers the shader reads from the shared array (def'd ones are
  // literals and not listed); with relative addressing every register may
  // be read and `relativeConstants` is set.
  std::bitset<256> constantsRead;
  bool relativeConstants = false;

  bool writesFog = false;
  bool writesPointSize = false;
};

// Receives float constant registers (the device's SetVertexShaderConstantF
// and SetPixelShaderConstantF have this shape).
class ConstantSink {
 public:
  virtual ~ConstantSink() = default;
  virtual void SetFloatConstants(int startRegister, const float* values, int registerCount) = 0;
};

}  // namespace d3dx
