#pragma once
// Fixed-function processing as generated GLSL. A vertex key and a pixel key
// (plain, zeroed structs compared as bytes) describe every state that
// changes the generated text; the device caches one shader per key. Both
// halves keep the binding contract of translated shaders
// (platform/d3dx/ShaderProgram.h): vertex inputs at the fixed attribute
// locations, the built-in varyings of the compatibility profile (colours,
// texture coordinates, the fog factor), samplers ksamplerN; so either half
// links with a translated shader. Their own values come from the uniform
// block below.
#include <cstdint>
#include <string>

namespace gfx::gl {

// Binding point of the fixed-function uniform block.
inline constexpr uint32_t kFixedBinding = 0;

// The uniform block "KelvoFixed" (std140; every member a vec4 or mat4).
// Matrices are stored as the device holds them (rows of a row-vector
// matrix), which GLSL reads as the transpose: shaders write M * v.
struct FixedBlock {
  float world[16];
  float worldView[16];
  float worldViewProj[16];
  float normalMatrix[16];
  float texMatrix[8][16];
  float matDiffuse[4], matAmbient[4], matSpecular[4], matEmissive[4];
  float matPower[4];
  float globalAmbient[4];
  float lightDiffuse[8][4];
  float lightSpecular[8][4];
  float lightAmbient[8][4];
  float lightPosition[8][4];     // view space; w = range
  float lightDirection[8][4];    // view space, normalised; w = falloff
  float lightAttenuation[8][4];  // 0, 1, 2
  float lightSpot[8][4];         // cos(theta / 2), cos(phi / 2)
  float fog[4];                  // start, end, density, 1 / (end - start) or 0 for an empty range
  float fogColor[4];
  float textureFactor[4];
  float bumpMatrix[8][4];
  float bumpLuminance[8][4];
  float stageConstant[8][4];
  float clipPlane[6][4];
  float viewport[4];     // x, y, width, height in pixels
  float pixelOffset[4];  // a shade under half a pixel right and down, in clip units
  float alphaRef[4];     // x = the reference, 0..255
};

struct VertexKey {
  uint8_t pretransformed;
  uint8_t hasNormal, hasColor0, hasColor1;
  uint8_t texSize[8];  // components of TEXCOORD set n in the vertex, 0 = absent
  uint8_t lighting;
  uint8_t lightType[8];  // 0 off, else the light type
  uint8_t specularEnable, localViewer, normalizeNormals, colorVertex;
  uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
  uint8_t fogMode;  // vertex fog: 0 none, 1 exp, 2 exp2, 3 linear; 4 = pass eye depth (pixel fog)
  uint8_t rangeFog;
  uint8_t stageCount;  // texture coordinate outputs written
  uint8_t clipMask;    // user clip planes written (only the enabled ones)
  uint8_t pad[2];
  struct Tex {
    uint8_t source;      // vertex set
    uint8_t generation;  // 0 pass, 1 camera normal, 2 camera position, 3 reflection
    uint8_t transform;   // 0 none, else the count of the transform flags
    uint8_t pad;
  } tex[8];
};

struct PixelKey {
  struct Stage {
    uint8_t colorOp, colorArg0, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
    uint8_t resultArg;
    uint8_t texture;    // 0 none, 1 2D, 2 cube
    uint8_t projected;  // 0, or the component that divides
    uint8_t pad;
  } stages[8];
  uint8_t stageCount;     // stages before the first disabled one
  uint8_t specularAdd;
  uint8_t fogMode;        // 0 none, 1 vertex factor, 2 exp, 3 exp2, 4 linear (per pixel, from eye depth)
  uint8_t pad;
};

std::string BuildVertexShader(const VertexKey& key);
std::string BuildPixelShader(const PixelKey& key);

}  // namespace gfx::gl
