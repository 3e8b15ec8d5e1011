#pragma once
// The renderer's built-in shader slots: 18 vertex and 27 pixel shaders,
// each bound by name to a shader resource when the device is created. A
// slot whose resource is missing holds null, and a pass that uses it binds
// the null shader (fixed function).
#include <cstdint>

class CResource;
namespace gfx {
class PixelShader;
class VertexShader;
}  // namespace gfx

enum BuiltinVertexShader : int32_t {
  VS_NOLIGHT, VS_NOLIGHT_SHADOWMAP, VS_GLAREBUFFER, VS_SHADOWBUFFER, VS_NORMAL, VS_STEALTH, VS_TOON_DEPTH,
  VS_TOON_MATERIAL, VS_BUMPMAP_HLSL, VS_TOONBORDER, VS_DOF3, VS_TLVERTEX, VS_WIREFRAME, VS_NOOP, VS_DEPTHEDGE,
  VS_EDGEBUFFER, VS_GLAREBUFFER_BEAM, VS_ALLZERO,
  VS_COUNT
};

enum BuiltinPixelShader : int32_t {
  PS_SHADOWBUFFER, PS_SHADOWBUFFERUSE, PS_SHADOWBUFFERUSE_SHADOWONLY, PS_SHADOWBUFFERUSE_SHADOWMAP, PS_DOF3,
  PS_TLVERTEX, PS_NOOP, PS_NOOPENV, PS_DEPTHEDGE, PS_GLAREBUFFER, PS_SAMPLE16, PS_BUMPMAP, PS_ALPHAMASK_DIFFUSE,
  PS_NOOP_DIFFUSEBIAS, PS_NOOP_SINGLETEXTURE, PS_NOOP_COPYV0, PS_NOOP_COPYT0AX2, PS_NOOP_COPYT0A, PS_NOOP_COPYV0A,
  PS_NOOP_COPYV0T0, PS_NOOP_COPYV0AT0, PS_NOOP_COPYT0, PS_NOOP_COPYV0T0T1, PS_NOOP_COPYV0RGBV0T0A,
  PS_NOOP_COPYV0T0A, PS_DEPTHEDGE_LEFTUP, PS_DEPTHEDGE_RIGHTBOTTOM,
  PS_COUNT
};

class CBuiltinShaders {
 public:
  static const char* const kVertexShaderNames[VS_COUNT];
  static const char* const kPixelShaderNames[PS_COUNT];

  // Binds every slot by name through g_pRendererResources (all null
  // without it).
  void Bind();
  void Clear();

  CResource* VertexSlot(int32_t slot) const;
  CResource* PixelSlot(int32_t slot) const;
  // The device shader of a slot, taken at each use; null for an empty slot,
  // an unloaded resource or a slot number out of range.
  gfx::VertexShader* VertexShader(int32_t slot) const;
  gfx::PixelShader* PixelShader(int32_t slot) const;
  // Slot numbers by name; -1 for a name that is no built-in shader.
  static int32_t FindVertexSlot(const char* name);
  static int32_t FindPixelSlot(const char* name);

 private:
  CResource* m_Vertex[VS_COUNT] = {};
  CResource* m_Pixel[PS_COUNT] = {};
};
