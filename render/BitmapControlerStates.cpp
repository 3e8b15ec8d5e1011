// The renderer's state caches: kind numbers in, device states out, each
// sent only when its kind changes (the blend kind and the vertex format are
// sent on every call).
#include <cmath>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RendererResources.h"

using gfx::RenderState;
using gfx::SamplerState;
using gfx::TextureStageState;
namespace v = gfx::value;

// Goes past every cache and is dropped without a device. The setters below still record their kind
// in that case, so InvalidateStateCaches has to run once a device is there.
void CBitmapControler::SendRenderState(RenderState state, uint32_t value) {
  if (m_pDevice) m_pDevice->SetRenderState(state, value);
}

// A null rectangle only turns the test off; the rectangle sent last stays in the device.
void CBitmapControler::SetScissor(const gfx::Rect* rect) {
  if (!m_pDevice) return;
  if (rect) m_pDevice->SetScissorRect(*rect);
  m_pDevice->SetRenderState(RenderState::ScissorTestEnable, rect ? 1u : 0u);
}

// Capped at 8 because m_Stages is indexed by stage and SetTextureStage refuses stages from 8 up.
uint32_t CBitmapControler::StageCount() const {
  return m_Caps.maxTextureBlendStages < 8 ? m_Caps.maxTextureBlendStages : 8;
}

void CBitmapControler::InvalidateStateCaches() {
  // No setter gives -1 a state of its own, so the next real kind differs from the cache and is
  // sent.
  m_BlendMode = m_ZMode = m_CullMode = m_FillMode = m_ShadeMode = m_VertexFormat = m_MipFilter = -1;
  m_FogStart = m_FogEnd = -1.0f;
  for (StageCache& s : m_Stages) {
    s = StageCache();
    // With the binding unknown, SetTextureStage sends even a null texture that equals the cached
    // null.
    s.textureKnown = false;
  }
}

// Setting a whole block is cheap when little changed, because the setters that compare return at
// once. The result of SetMipFilter is dropped here.
void CBitmapControler::ApplyRenderState(const RenderStateBlock& b) {
  SetBlendMode(b.blend);
  SetZMode(b.z);
  SetCullMode(b.cull);
  SetFillMode(b.fill);
  SetFog(b.fogStart, b.fogEnd);
  SetShadeMode(b.shade);
  SetMipFilter(b.mipFilter);
}

// Kind 0 gives source x alpha + target x (1 - alpha), kind 1 adds the two, kind 2 gives source x
// (1 - target), and kind 3 multiplies source and target. Any other kind turns blending off and
// leaves the factors as they were.
void CBitmapControler::SetBlendMode(int32_t kind) {
  m_BlendMode = kind;
  uint32_t src, dest;
  switch (kind) {
    case 0: src = v::kBlendSrcAlpha, dest = v::kBlendInvSrcAlpha; break;
    case 1: src = v::kBlendOne, dest = v::kBlendOne; break;
    case 2: src = v::kBlendInvDestColor, dest = v::kBlendZero; break;
    case 3: src = v::kBlendDestColor, dest = v::kBlendZero; break;
    default: SendRenderState(RenderState::AlphaBlendEnable, v::kFalse); return;
  }
  SendRenderState(RenderState::AlphaBlendEnable, v::kTrue);
  SendRenderState(RenderState::SrcBlend, src);
  SendRenderState(RenderState::DestBlend, dest);
}

// Kind 2 tests against the depth buffer without writing to it. An unknown kind is remembered but
// sends nothing: after 1, 7, 1 the device has kept the states of 1, and the last call sends them
// once more.
void CBitmapControler::SetZMode(int32_t kind) {
  if (kind == m_ZMode) return;
  m_ZMode = kind;
  uint32_t enable, write;
  switch (kind) {
    case 0: enable = 0, write = 0; break;
    case 1: enable = 1, write = 1; break;
    case 2: enable = 1, write = 0; break;
    case 3: enable = 0, write = 1; break;
    default: return;
  }
  SendRenderState(RenderState::ZEnable, enable);
  SendRenderState(RenderState::ZWriteEnable, write);
}

// Culling, fill and shading follow the rule of SetZMode: an unknown kind changes the cache and
// leaves the device alone.
void CBitmapControler::SetCullMode(int32_t kind) {
  if (kind == m_CullMode) return;
  m_CullMode = kind;
  switch (kind) {
    case 0: SendRenderState(RenderState::CullMode, v::kCullNone); break;
    case 1: SendRenderState(RenderState::CullMode, v::kCullCCW); break;
    case 2: SendRenderState(RenderState::CullMode, v::kCullCW); break;
    default: break;
  }
}

void CBitmapControler::SetFillMode(int32_t kind) {
  if (kind == m_FillMode) return;
  m_FillMode = kind;
  switch (kind) {
    case 0: SendRenderState(RenderState::FillMode, v::kFillSolid); break;
    case 1: SendRenderState(RenderState::FillMode, v::kFillWireframe); break;
    default: break;
  }
}

void CBitmapControler::SetShadeMode(int32_t kind) {
  if (kind == m_ShadeMode) return;
  m_ShadeMode = kind;
  switch (kind) {
    case 0: SendRenderState(RenderState::ShadeMode, v::kShadeGouraud); break;
    case 1: SendRenderState(RenderState::ShadeMode, v::kShadeFlat); break;
    default: break;
  }
}

// Returns whether the kind differs from the last one, not whether the device took it: an unknown
// kind or a missing device also gives true.
bool CBitmapControler::SetMipFilter(int32_t kind) {
  if (kind == m_MipFilter) return false;
  m_MipFilter = kind;
  uint32_t filter;
  switch (kind) {
    case 0: filter = v::kFilterNone; break;
    case 1: filter = v::kFilterLinear; break;
    case 2: filter = v::kFilterPoint; break;
    default: return true;
  }
  // Goes to all eight samplers, whatever StageCount says, because the cache holds one kind for all
  // of them.
  if (m_pDevice)
    for (uint32_t s = 0; s < 8; ++s) m_pDevice->SetSamplerState(s, SamplerState::MipFilter, filter);
  return true;
}

void CBitmapControler::SetFog(float start, float end) {
  // Skips only when both ends are unchanged. The back colour is not compared, so a call with the
  // same range does not send FogColor again.
  if (!(start != m_FogStart) && !(end != m_FogEnd)) return;
  m_FogStart = start;
  m_FogEnd = end;
  // Only the pair 0, 0 means no fog. A start of 0 with an end of 500 is a normal range.
  if (start == 0.0f && end == 0.0f) {
    SendRenderState(RenderState::FogEnable, v::kFalse);
    return;
  }
  // Render states carry 32-bit integers, so a float travels as its bit pattern: 1.0 is sent as
  // 0x3F800000, not as 1.
  SendRenderState(RenderState::FogStart, gfx::FloatBits(start));
  SendRenderState(RenderState::FogEnd, gfx::FloatBits(end));
  SendRenderState(RenderState::FogVertexMode, v::kFogLinear);
  SendRenderState(RenderState::FogEnable, v::kTrue);
  SendRenderState(RenderState::FogColor, m_BackColor);
  // The shaders fog by (end - distance) x the reciprocal. A range of zero
  // length would divide by zero: it becomes a hard edge at the end.
  float range = end - start;
  float reciprocal;
  // The second test catches a range so small that its reciprocal overflows: 1 / 1e-39 is beyond
  // the largest float. The sign of the range is kept in the replacement.
  if (range == 0.0f || !std::isfinite(1.0f / range)) {
    GetStdUtils().Report("CBitmapControler::SetFog - fog start equals fog end");
    reciprocal = range < 0.0f ? -1.0e6f : 1.0e6f;
  } else {
    // With start 100 and end 500 the reciprocal is 0.0025, and at distance 300 the shader gets
    // (500 - 300) x 0.0025 = 0.5.
    reciprocal = 1.0f / range;
  }
  const float parameter[4] = {reciprocal, end, 0.0f, 0.0f};
  if (m_pDevice) m_pDevice->SetVertexShaderConstantF(33, parameter, 1);
  // The bump-map shader takes the same four values by name, so the order in the array must suit
  // both it and register 33.
  CResource* bump = m_Shaders.VertexSlot(VS_BUMPMAP_HLSL);
  if (bump && g_pRendererResources) g_pRendererResources->SetShaderConstant(bump, "FogParameter", parameter);
}

// Declaration and FVF exclude each other. The unused one is cleared first and the chosen one sent
// last, so that the clearing cannot undo the choice.
void CBitmapControler::SetVertexSource(gfx::VertexDeclaration* declaration, uint32_t fvf) {
  if (!m_pDevice) return;
  if (declaration) {
    m_pDevice->SetFVF(0);
    m_pDevice->SetVertexDeclaration(declaration);
  } else {
    m_pDevice->SetVertexDeclaration(nullptr);
    m_pDevice->SetFVF(fvf);
  }
}

void CBitmapControler::SetVertexFormat(int32_t kind) {
  switch (kind) {
    case 0: SetVertexSource(nullptr, kFVF_Vertex3D); break;
    case 1:
      SetLighting(0);
      SetVertexSource(nullptr, kFVF_LineVertex);
      break;
    case 2:
      SetLighting(0);
      SetVertexSource(nullptr, kFVF_QuadVertex);
      break;
    case 3: SetVertexSource(m_pTangentVertexDeclaration, 0); break;
    default: break;
  }
  // Kinds 1 to 3 unbind both shaders, so a caller that wants shaders with them must call
  // SetShaders after this. Kind 0 leaves the bound shaders in place.
  if (kind >= 1 && kind <= 3) SetShaders(nullptr, nullptr);
  m_VertexFormat = kind;
}

int32_t CBitmapControler::SetTextureStage(int32_t stage, gfx::BaseTexture* texture, int32_t filter,
                                          int32_t address) {
  // Stage -1 empties every usable stage and returns how many there were; a call for a single stage
  // returns 0 in every case.
  if (stage == -1) {
    const uint32_t count = StageCount();
    for (uint32_t i = 0; i < count; ++i) SetTextureStage(static_cast<int32_t>(i), nullptr, 1, 1);
    return static_cast<int32_t>(count);
  }
  if (stage < 0 || stage >= 8) return 0;
  StageCache& c = m_Stages[stage];
  const uint32_t s = static_cast<uint32_t>(stage);
  if (!c.textureKnown || texture != c.texture) {
    c.texture = texture;
    c.textureKnown = true;
    if (m_pDevice) m_pDevice->SetTexture(s, texture);
  }
  // While textures are locked only the texture itself changes. Returning before the caches below
  // are touched means that the next unlocked call still sees a difference and sends the sampler
  // states.
  if (IsTextureLocked()) return 0;
  if (address != c.address) {
    c.address = address;
    if (m_pDevice) {
      switch (address) {
        case 0:
          m_pDevice->SetSamplerState(s, SamplerState::AddressU, v::kAddressWrap);
          m_pDevice->SetSamplerState(s, SamplerState::AddressV, v::kAddressWrap);
          break;
        case 1:
          m_pDevice->SetSamplerState(s, SamplerState::AddressU, v::kAddressClamp);
          m_pDevice->SetSamplerState(s, SamplerState::AddressV, v::kAddressClamp);
          break;
        case 2:
          // Border colour 0 is transparent black, so samples outside the texture add nothing under
          // alpha blending.
          m_pDevice->SetSamplerState(s, SamplerState::BorderColor, 0);
          m_pDevice->SetSamplerState(s, SamplerState::AddressU, v::kAddressBorder);
          m_pDevice->SetSamplerState(s, SamplerState::AddressV, v::kAddressBorder);
          break;
        default: break;
      }
    }
  }
  // Covers magnification and minification only; the filter between mip levels belongs to
  // SetMipFilter.
  if (filter != c.filter) {
    c.filter = filter;
    if (m_pDevice) {
      switch (filter) {
        case 0:
          m_pDevice->SetSamplerState(s, SamplerState::MagFilter, v::kFilterNone);
          m_pDevice->SetSamplerState(s, SamplerState::MinFilter, v::kFilterNone);
          break;
        case 1:
          m_pDevice->SetSamplerState(s, SamplerState::MagFilter, v::kFilterLinear);
          m_pDevice->SetSamplerState(s, SamplerState::MinFilter, v::kFilterLinear);
          break;
        default: break;
      }
    }
  }
  return 0;
}

void CBitmapControler::SetTexture(gfx::BaseTexture* texture, int32_t filter, int32_t address) {
  if (!texture) {
    SetTextureStage(-1, nullptr, 1, 1);
    return;
  }
  const uint32_t count = StageCount();
  // A texture left on a higher stage would be multiplied into the picture by the default stage
  // states. If one is found, all stages are emptied, stage 0 included, before the new texture is
  // bound.
  for (uint32_t i = 1; i < count; ++i) {
    if (m_Stages[i].texture) {
      SetTextureStage(-1, nullptr, 1, 1);
      break;
    }
  }
  SetTextureStage(0, texture, filter, address);
}

void CBitmapControler::SetDefaultTextureStages() {
  if (!m_pDevice) return;
  // Stage 0 multiplies texture by vertex colour, for colour and for alpha. The later stages
  // multiply their texture into the colour so far. None of this is cached, so each call sends it
  // all.
  m_pDevice->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopModulate);
  m_pDevice->SetTextureStageState(0, TextureStageState::ColorArg1, v::kTaTexture);
  m_pDevice->SetTextureStageState(0, TextureStageState::ColorArg2, v::kTaDiffuse);
  m_pDevice->SetTextureStageState(0, TextureStageState::AlphaOp, v::kTopModulate);
  m_pDevice->SetTextureStageState(0, TextureStageState::AlphaArg1, v::kTaTexture);
  m_pDevice->SetTextureStageState(0, TextureStageState::AlphaArg2, v::kTaDiffuse);
  const uint32_t count = StageCount();
  for (uint32_t i = 1; i < count; ++i) {
    m_pDevice->SetTextureStageState(i, TextureStageState::ColorOp, v::kTopModulate);
    m_pDevice->SetTextureStageState(i, TextureStageState::ColorArg1, v::kTaTexture);
    m_pDevice->SetTextureStageState(i, TextureStageState::ColorArg2, v::kTaCurrent);
    m_pDevice->SetTextureStageState(i, TextureStageState::AlphaOp, v::kTopDisable);
    m_pDevice->SetTextureStageState(i, TextureStageState::AlphaArg1, v::kTaTexture);
    m_pDevice->SetTextureStageState(i, TextureStageState::AlphaArg2, v::kTaDiffuse);
  }
}

void CBitmapControler::SetShaders(gfx::VertexShader* vertexShader, gfx::PixelShader* pixelShader) {
  if (!m_pDevice) return;
  m_pDevice->SetVertexShader(vertexShader);
  m_pDevice->SetPixelShader(pixelShader);
}

void CBitmapControler::SetLighting(int32_t on) {
  // Any other value is ignored rather than taken as true.
  if (on != 0 && on != 1) return;
  SendRenderState(RenderState::Lighting, static_cast<uint32_t>(on));
}

void CBitmapControler::SetTLVertex(QuadVertex* out, int32_t x, int32_t y, int32_t z, float rhw, float r, float g,
                                   float b, float a, float u, float v) {
  out->x = static_cast<float>(x);
  out->y = static_cast<float>(y);
  out->z = static_cast<float>(z);
  out->rhw = rhw;
  out->diffuse = PackColorRounded(r, g, b, a);
  out->specular = 0xFFFFFFFFu;
  // All three coordinate sets get the same pair, so a texture on any of them lines up with the
  // first.
  out->u0 = u, out->v0 = v;
  out->u1 = u, out->v1 = v;
  out->u2 = u, out->v2 = v;
}

void CBitmapControler::SetDirectionalLight(uint32_t index, const d3dx::Vector3& diffuse, const d3dx::Vector3& specular,
                                           const d3dx::Vector3& ambient, const d3dx::Vector3& direction) {
  if (!m_pDevice) return;
  gfx::Light light;
  light.type = gfx::LightType::Directional;
  light.diffuse = {diffuse.x, diffuse.y, diffuse.z, 0.0f};
  light.specular = {specular.x, specular.y, specular.z, 0.0f};
  light.ambient = {ambient.x, ambient.y, ambient.z, 0.0f};
  // The direction may come in any length, since it is normalized here. The light is also switched
  // on, but it shows only while the Lighting state is on.
  light.direction = d3dx::Vec3Normalize(direction);
  light.falloff = 1.0f;
  m_pDevice->SetLight(index, light);
  m_pDevice->LightEnable(index, true);
}
