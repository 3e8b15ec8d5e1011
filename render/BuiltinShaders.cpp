/*
 * Maps fixed slot numbers to shader resources through two name tables. Bind looks the names up in
 * g_pRendererResources, so that pointer has to be set first; the accessors then go from slot to
 * resource to device shader, giving null wherever a step fails.
 */
#include "render/BuiltinShaders.h"

#include <cstring>

#include "render/RendererResources.h"

IRendererResources* g_pRendererResources = nullptr;

// The order must match BuiltinVertexShader, because the index is the slot number. A name left out
// would shift the later slots and leave a null entry at the end, which FindVertexSlot would pass
// to strcmp.
const char* const CBuiltinShaders::kVertexShaderNames[VS_COUNT] = {
    "nolight",    "nolight_shadowmap", "glarebuffer", "shadowbuffer", "normal",    "stealth",
    "toon_depth", "toon_material",     "bumpmap_hlsl", "toonborder",  "dof3",      "tlvertex",
    "wireframe",  "noop",              "depthedge",   "edgebuffer",   "glarebuffer_beam", "allzero",
};

// Same rule with BuiltinPixelShader: "noop_diffusebias" is entry 13, as PS_NOOP_DIFFUSEBIAS is.
const char* const CBuiltinShaders::kPixelShaderNames[PS_COUNT] = {
    "shadowbuffer",
    "shadowbufferuse",
    "shadowbufferuse_shadowonly",
    "shadowbufferuse_shadowmap",
    "dof3",
    "tlvertex",
    "noop",
    "noopenv",
    "depthedge",
    "glarebuffer",
    "sample16",
    "bumpmap",
    "alphamask_diffuse",
    "noop_diffusebias",
    "noop_singletexture",
    "noop_copyv0",
    "noop_copyt0ax2",
    "noop_copyt0a",
    "noop_copyv0a",
    "noop_copyv0t0",
    "noop_copyv0at0",
    "noop_copyt0",
    "noop_copyv0t0t1",
    "noop_copyv0rgbv0t0a",
    "noop_copyv0t0a",
    "depthedge_leftup",
    "depthedge_rightbottom",
};

void CBuiltinShaders::Bind() {
  for (int32_t i = 0; i < VS_COUNT; ++i)
    m_Vertex[i] = g_pRendererResources
                      ? g_pRendererResources->GetResource(kResourceKindVertexShader, kVertexShaderNames[i])
                      : nullptr;
  for (int32_t i = 0; i < PS_COUNT; ++i)
    m_Pixel[i] = g_pRendererResources
                     ? g_pRendererResources->GetResource(kResourceKindPixelShader, kPixelShaderNames[i])
                     : nullptr;
}

// Forgets the pointers without releasing the resources; lookups give null until the next Bind.
void CBuiltinShaders::Clear() {
  for (CResource*& r : m_Vertex) r = nullptr;
  for (CResource*& r : m_Pixel) r = nullptr;
}

// The range check also takes the -1 of a failed FindVertexSlot, so the two calls can be chained.
CResource* CBuiltinShaders::VertexSlot(int32_t slot) const {
  return slot >= 0 && slot < VS_COUNT ? m_Vertex[slot] : nullptr;
}

CResource* CBuiltinShaders::PixelSlot(int32_t slot) const {
  return slot >= 0 && slot < PS_COUNT ? m_Pixel[slot] : nullptr;
}

// Only the resource is kept in the slot. The device shader is asked for on each call, so no device
// pointer is stored here.
gfx::VertexShader* CBuiltinShaders::VertexShader(int32_t slot) const {
  CResource* r = VertexSlot(slot);
  return r && g_pRendererResources ? g_pRendererResources->GetVertexShader(r) : nullptr;
}

gfx::PixelShader* CBuiltinShaders::PixelShader(int32_t slot) const {
  CResource* r = PixelSlot(slot);
  return r && g_pRendererResources ? g_pRendererResources->GetPixelShader(r) : nullptr;
}

// The match is exact, including case.
int32_t CBuiltinShaders::FindVertexSlot(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < VS_COUNT; ++i)
    if (std::strcmp(kVertexShaderNames[i], name) == 0) return i;
  return -1;
}

int32_t CBuiltinShaders::FindPixelSlot(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < PS_COUNT; ++i)
    if (std::strcmp(kPixelShaderNames[i], name) == 0) return i;
  return -1;
}
