// Drawing a mesh in one of its draw modes: culling and the frame counters,
// the mode's shaders, constants, texture stages and states, the material
// loop, and the state reset after every draw.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/Engine.h"
#include "platform/gfx/TexelBits.h"
#include "render/BitmapControler.h"
#include "render/BuiltinShaders.h"
#include "render/Camera.h"
#include "render/MeshMagnification.h"
#include "render/RenderContext.h"
#include "render/ShippedProgram.h"
#include "resources/Mesh.h"
#include "resources/MeshHierarchy.h"
#include "resources/MeshSubsetOrder.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "resources/VSH.h"

namespace {

CBitmapControler* R() { return g_pBitmapControler; }
gfx::Device* Device() { return g_pRenderContext ? g_pRenderContext->m_pDevice : nullptr; }

void Constant(uint32_t reg, float x, float y, float z, float w) {
  if (gfx::Device* d = Device()) {
    const float v[4] = {x, y, z, w};
    d->SetVertexShaderConstantF(reg, v, 1);
  }
}

void ConstantMatrix(uint32_t reg, const d3dx::Matrix& m) {
  if (gfx::Device* d = Device()) d->SetVertexShaderConstantF(reg, &m.m[0][0], 4);
}

d3dx::Matrix DeviceTransform(gfx::TransformState state) {
  d3dx::Matrix m = d3dx::MatrixIdentity();
  if (gfx::Device* d = Device()) d->GetTransform(state, m);
  return m;
}

gfx::VertexShader* VS(int32_t slot) { return R() ? R()->Shaders().VertexShader(slot) : nullptr; }
gfx::PixelShader* PS(int32_t slot) { return R() ? R()->Shaders().PixelShader(slot) : nullptr; }

// A common texture ("white", "black", "toon") as a device texture.
gfx::BaseTexture* Common(const char* name) {
  return g_pResourceController ? MeshDeviceTexture(g_pResourceController->GetCommonResources().Texture(name)) : nullptr;
}

void Stage(int32_t stage, gfx::BaseTexture* texture, int32_t address) {
  if (R()) R()->SetTextureStage(stage, texture, 1, address);
}

int32_t ShadowMode() { return R() ? R()->m_ShadowState : 0; }

d3dx::Vector3 LightTargetVector() {
  d3dx::Vector3 v(0, 0, 1);
  if (R()) R()->m_Light.GetTargetVector(v);
  return v;
}

// Stage 2 the shadow map, c41 the light's aim and c42 the camera's.
void CommonToonConstants() {
  if (ShadowMode() == 2 && R()) Stage(2, R()->m_ShadowTarget.texture, 2);
  d3dx::Vector3 light(0, 0, 1);
  if (R()) light = R()->m_Light.m_Target - R()->m_Light.m_Position;
  light = d3dx::Vec3Normalize(light);
  Constant(41, light.x, light.y, light.z, 0);
  d3dx::Vector3 eye(0, 0, 1);
  if (CurrentCamera) CurrentCamera->GetTargetVector(eye);
  Constant(42, eye.x, eye.y, eye.z, 0);
}

// The light's aim in the object's space.
d3dx::Vector3 LightInObjectSpace() {
  const d3dx::Matrix inverse = d3dx::MatrixInverse(DeviceTransform(gfx::TransformState::World));
  return d3dx::Vec3Normalize(d3dx::Vec3TransformNormal(d3dx::Vec3Normalize(LightTargetVector()), inverse));
}

// The pixel shader of the toon modes 5 and 7.
gfx::PixelShader* ToonPixelShader(int32_t blend, float environmentRatio) {
  if (blend == 4 && ShadowMode() == 2) return PS(PS_SHADOWBUFFERUSE);
  CBitmapControler* r = R();
  if (r && (r->m_EnvMapState == 1 || r->m_EnvMapState == 2) && r->EnvironmentCube() && environmentRatio != 0.0f) {
    Stage(3, r->EnvironmentCube(), 1);
    return PS(PS_NOOPENV);
  }
  return PS(PS_NOOP_COPYV0T0T1);
}

// Whether a texture gives 1 in every channel wherever it is read, with any
// filter and level: every texel of every level of a four-byte image holds
// 0xFF in each byte (in X8R8G8B8 the unused byte does not matter: its alpha
// reads 1). A file or a game may give the common "white" another picture,
// so its texels are read, from the texture's own copy, at each draw that
// counts on them.
bool IsWhiteEverywhere(gfx::BaseTexture* base) {
  return gfx::EveryTexelHas(dynamic_cast<gfx::Texture*>(base), 0xFFFFFFFFu, 0x00FFFFFFu);
}

// The stage "colour x texture 0 x texture 1" reads the white texture at
// stage 1 for a material without a texture of its own. While that texture
// gives 1 everywhere (not with the border address, whose border is black),
// the product is colour x texture 0 exactly (x * 1 is x, and the stage
// clamps the same values), which the stage "colour x texture 0" gives with
// one texture read a pixel fewer. The shader to draw those materials with,
// or null where the draw keeps the mode's shader for every material.
gfx::PixelShader* WhiteStageSpared(int32_t address) {
  gfx::Device* d = Device();
  gfx::PixelShader* product = PS(PS_NOOP_COPYV0T0T1);
  gfx::PixelShader* single = PS(PS_NOOP_COPYV0T0);
  if (!d || !product || !single || address == 2 || (R() && R()->IsTextureLocked())) return nullptr;
  gfx::PixelShader* bound = nullptr;
  d->GetPixelShader(&bound);
  if (bound) bound->Release();
  if (bound != product || !IsWhiteEverywhere(Common("white"))) return nullptr;
  return single;
}

// The texel index along one axis of n texels that an address mode gives
// for i; -1 where the read leaves the texture (the border) or the mode is
// not one of wrap and clamp.
int64_t AddressedTexel(int64_t i, int64_t n, uint32_t address) {
  if (i >= 0 && i < n) return i;
  if (address == gfx::value::kAddressWrap) return ((i % n) + n) % n;
  if (address == gfx::value::kAddressClamp) return i < 0 ? 0 : n - 1;
  return -1;
}

// The vertex programs of modes 7 and 21 as the engine ships them
// (vsh/nolight.vsh, vsh/nolight_shadowmap.vsh): both give every vertex the
// toon ramp coordinate c90 = (0.99, 0.5) and differ only in what follows
// the diffuse coordinates.
constexpr const char* kRampProgramStart =
    "vs_1_1\n"
    "dcl_position v0\n"
    "dcl_normal v1\n"
    "dcl_color v2\n"
    "dcl_texcoord v3\n"
    "def c90, 0.99, 0.5, 0, 1\n"
    "m4x4 oPos, v0, c0\n"
    "mov oD0.xyz, c32\n"
    "mov oD0.w, c48.w\n"
    "mov oT0, c90\n"
    "mov oT1, v3\n";
constexpr const char* kShadowMapCoordinates =
    "m4x4 r9, v0, c16\n"
    "mul r10.xy, r9, c40\n"
    "mad r10.xy, r9.w, c40.x, r10\n"
    "mad r10.z, r9.w, c40.w, r9.z\n"
    "mov r10.w, r9.w\n"
    "mov oT2, r10\n";
constexpr const char* kReflectedView =
    "m3x3 r1.xyz, v1, c4\n"
    "dp3 r1.w, r1, r1\n"
    "rsq r1.w, r1.w\n"
    "mul r1.xyz, r1, r1.w\n"
    "dp3 r5.x, c42, r1\n"
    "add r5.x, r5.x, r5.x\n"
    "mad r6.xyz, -r1, r5.x, c42\n"
    "mov r6.w, c90.w\n"
    "mov oT3, r6\n";
constexpr const char* kFogFromViewDepth =
    "dp4 r11.z, v0, c14\n"
    "add r11.z, c33.y, -r11.z\n"
    "mul oFog, r11.z, c33.x\n";

// Whether the bound vertex program is the one the engine ships for the
// mode: a game may ship another.
bool IsShippedRampProgram(int32_t mode) {
  static const std::string noLight = ShippedProgramTranslation(
      (std::string(kRampProgramStart) + kShadowMapCoordinates + kReflectedView + kFogFromViewDepth).c_str(),
      "nolight");
  static const std::string noLightShadowMap = ShippedProgramTranslation(
      (std::string(kRampProgramStart) + "mov oT3, v3\n" + kShadowMapCoordinates + kFogFromViewDepth).c_str(),
      "nolight_shadowmap");
  gfx::Device* d = Device();
  return d && BoundProgramIsShipped(*d, d3dx::ShaderStage::Vertex, mode == 21 ? noLightShadowMap : noLight);
}

// Whether the read of stage 0 gives 1 in every channel at the one point
// the mode-7 vertex shader gives every vertex, (0.99, 0.5): the stage reads
// the base level alone (no mip filter, no first level past it) with the
// point or linear filter, and every texel that a read near that point can
// take (the linear filter's 2 x 2 around it, a hundredth of a texel to
// either side for the interpolation's rounding) holds 0xFF in each byte
// (in X8R8G8B8 the unused byte does not matter). Any weighting of those
// texels is 1 then. The texels are read from the texture's own copy at each
// draw that counts on them: a game may give the ramp another picture.
bool ToonRampWhiteAtItsPoint() {
  gfx::Device* d = Device();
  if (!d) return false;
  uint32_t mip = 1, first = 1, minFilter = 0, magFilter = 0, addressU = 0, addressV = 0;
  if (gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::MipFilter, mip)) ||
      gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::MaxMipLevel, first)) ||
      gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::MinFilter, minFilter)) ||
      gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::MagFilter, magFilter)) ||
      gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::AddressU, addressU)) ||
      gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::AddressV, addressV)))
    return false;
  auto plain = [](uint32_t f) { return f == gfx::value::kFilterPoint || f == gfx::value::kFilterLinear; };
  if (mip != gfx::value::kFilterNone || first != 0 || !plain(minFilter) || !plain(magFilter)) return false;
  gfx::BaseTexture* bound = nullptr;
  d->GetTexture(0, &bound);
  if (bound) bound->Release();
  auto* texture = dynamic_cast<gfx::Texture*>(bound);
  gfx::SurfaceDesc desc;
  if (!texture || texture->GetLevelCount() == 0 || gfx::Failed(texture->GetLevelDesc(0, desc)) ||
      (desc.usage & (gfx::kUsageRenderTarget | gfx::kUsageDepthStencil)) || desc.width == 0 || desc.height == 0)
    return false;
  uint32_t bits = 0;
  if (desc.format == gfx::Format::A8R8G8B8)
    bits = 0xFFFFFFFFu;
  else if (desc.format == gfx::Format::X8R8G8B8)
    bits = 0x00FFFFFFu;
  else
    return false;
  // The texels a read at c can take along an axis of n texels: the linear
  // filter's pair from floor(c n - 0.5), the point filter's floor(c n).
  auto span = [](double c, int64_t n, int64_t& lo, int64_t& hi) {
    const double centre = c * double(n) - 0.5;
    lo = int64_t(std::floor(centre - 0.01));
    hi = int64_t(std::floor(centre + 0.01)) + 1;
  };
  int64_t x0, x1, y0, y1;
  span(0.99, desc.width, x0, x1);
  span(0.5, desc.height, y0, y1);
  gfx::LockedRect locked;
  if (gfx::Failed(texture->LockRect(0, locked, nullptr, gfx::kLockReadOnly)) || !locked.bits) return false;
  bool white = true;
  for (int64_t y = y0; y <= y1 && white; ++y) {
    const int64_t row = AddressedTexel(y, desc.height, addressV);
    white = row >= 0;
    for (int64_t x = x0; x <= x1 && white; ++x) {
      const int64_t column = AddressedTexel(x, desc.width, addressU);
      white = column >= 0 && (reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                                 size_t(row) * size_t(locked.pitch))[column] &
                              bits) == bits;
    }
  }
  texture->UnlockRect(0);
  return white;
}

void SetStageMipFilter(uint32_t stage, uint32_t filter) {
  if (gfx::Device* d = Device()) d->SetSamplerState(stage, gfx::SamplerState::MipFilter, filter);
}

// Modes 7 and 21 read the toon ramp (stage 0) at one point: their vertex
// shaders write the same coordinate for every vertex, so the coordinate
// does not change across a pixel, the level of detail lies far below 0 and
// the base level is read magnified. Without a level of detail bias or a first level
// other than the base, that is what the sampler gives without a mip filter
// too, where the driver spares working out the level for every pixel. The
// draw's state reset puts the linear mip filter back.
void ReadToonRampAtOnePoint() {
  gfx::Device* d = Device();
  if (!d) return;
  uint32_t bias = 0, first = 0;
  if (gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::MipMapLodBias, bias)) ||
      gfx::Failed(d->GetSamplerState(0, gfx::SamplerState::MaxMipLevel, first)) || bias != 0 || first != 0)
    return;
  SetStageMipFilter(0, gfx::value::kFilterNone);
}

// Whether the pixel shaders a material loop binds (the bound one, the
// spared one, the two-texture stage for textured materials) leave the
// depth to the rasteriser.
bool KeepsDepth(gfx::PixelShader* spared) {
  gfx::Device* d = Device();
  if (!d) return false;
  gfx::PixelShader* bound = nullptr;
  d->GetPixelShader(&bound);
  if (bound) bound->Release();
  for (gfx::PixelShader* shader : {bound, spared, spared ? PS(PS_NOOP_COPYV0T0T1) : nullptr})
    if (shader && shader->Program().writesDepth) return false;
  return true;
}

// The sky box's programs as the engine ships them (vsh/noop.vsh,
// psh/noop.psh): the position scaled by c47 through c0-c3, the first
// texture coordinates on stage 1, which the pixel program reads plainly.
bool IsShippedSkyProgram() {
  static const std::string vertex = ShippedProgramTranslation(
      "vs_1_1\n"
      "dcl_position v0\n"
      "dcl_normal v1\n"
      "dcl_color v2\n"
      "dcl_texcoord v3\n"
      "mul r0, v0, c47\n"
      "m4x4 oPos, r0, c0\n"
      "mov oD0, v2\n"
      "mov oT0, v3\n"
      "mov oT1, v3\n"
      "dp4 r11.z, v0, c14\n"
      "add r11.z, c33.y, -r11.z\n"
      "mul oFog, r11.z, c33.x\n",
      "noop");
  static const std::string pixel = ShippedProgramTranslation(
      "ps_1_1\n"
      "tex t1\n"
      "mul r0, v0, t1\n",
      "noop");
  gfx::Device* d = Device();
  return d && BoundProgramIsShipped(*d, d3dx::ShaderStage::Vertex, vertex) &&
         BoundProgramIsShipped(*d, d3dx::ShaderStage::Pixel, pixel);
}

// A step of one pixel crosses at most this many texels where a sky face's
// read can spare the mip filter. The bound adds both coordinates' steps
// along each screen axis, which is no less than the length of the step the
// driver works out (the root of their squares, or the larger of them), so
// its level of detail, the base-2 logarithm of that length, stays below 0
// and the base level alone is read, with a tenth to spare for its
// estimate of the step between neighbouring pixels.
constexpr float kMagnifiedOnly = 0.9f;

// Whether stage 1's read of a sky box material (draw mode 14, the shipped
// programs) gives its texels from the base level alone, with the mip
// filter or without: the texture has one level, or every pixel of the
// subset magnifies it (from the mesh's positions, the device's world, view
// and projection, c47's scale and the viewport), and the stage reads the
// base level as the first with no level of detail bias and a point or
// linear filter. The sampler gives the same texels without the mip filter
// then, and works out no level for each pixel.
bool SkyFaceReadsBaseLevelOnly(const d3dx::Mesh& mesh, uint32_t subset) {
  gfx::Device* d = Device();
  if (!d) return false;
  uint32_t bias = 1, first = 1, minFilter = 0, magFilter = 0, transform = 1;
  if (gfx::Failed(d->GetSamplerState(1, gfx::SamplerState::MipMapLodBias, bias)) ||
      gfx::Failed(d->GetSamplerState(1, gfx::SamplerState::MaxMipLevel, first)) ||
      gfx::Failed(d->GetSamplerState(1, gfx::SamplerState::MinFilter, minFilter)) ||
      gfx::Failed(d->GetSamplerState(1, gfx::SamplerState::MagFilter, magFilter)) ||
      gfx::Failed(d->GetTextureStageState(1, gfx::TextureStageState::TextureTransformFlags, transform)))
    return false;
  auto plain = [](uint32_t f) { return f == gfx::value::kFilterPoint || f == gfx::value::kFilterLinear; };
  if (bias != 0 || first != 0 || transform != gfx::value::kTtfDisable || !plain(minFilter) || !plain(magFilter))
    return false;
  gfx::BaseTexture* bound = nullptr;
  d->GetTexture(1, &bound);
  if (bound) bound->Release();
  auto* texture = dynamic_cast<gfx::Texture*>(bound);
  gfx::SurfaceDesc desc;
  if (!texture || texture->GetLevelCount() == 0 || gfx::Failed(texture->GetLevelDesc(0, desc))) return false;
  if (texture->GetLevelCount() == 1) return true;
  float scale[4] = {0, 0, 0, 0};
  gfx::Viewport viewport;
  if (gfx::Failed(d->GetVertexShaderConstantF(47, scale, 1)) || scale[3] != 1.0f ||
      gfx::Failed(d->GetViewport(viewport)))
    return false;
  d3dx::Matrix scaled = d3dx::MatrixIdentity();
  scaled.m[0][0] = scale[0], scaled.m[1][1] = scale[1], scaled.m[2][2] = scale[2];
  const d3dx::Matrix worldView =
      scaled * DeviceTransform(gfx::TransformState::World) * DeviceTransform(gfx::TransformState::View);
  return MaxTexelsPerPixel(mesh, subset, worldView, DeviceTransform(gfx::TransformState::Projection), viewport,
                           desc.width, desc.height) <= kMagnifiedOnly;
}

// Named constants of the HLSL bump-mapping shader.
class DeviceSink : public d3dx::ConstantSink {
 public:
  void SetFloatConstants(int start, const float* values, int count) override {
    if (gfx::Device* d = Device()) d->SetVertexShaderConstantF(static_cast<uint32_t>(start), values, static_cast<uint32_t>(count));
  }
};

void BumpConstants() {
  // The shader resource itself, from the resource manager (the renderer's
  // slot may be bound through another lookup).
  auto* shader = g_pResourceController ? dynamic_cast<CVSH*>(g_pResourceController->GetResource(
                                             RESOURCE_VERTEX_SHADER, CBuiltinShaders::kVertexShaderNames[VS_BUMPMAP_HLSL]))
                                       : nullptr;
  const d3dx::HlslConstantTable* table = shader ? shader->GetConstantTable() : nullptr;
  if (!table) return;
  DeviceSink sink;
  const d3dx::Matrix w = DeviceTransform(gfx::TransformState::World);
  const d3dx::Matrix v = DeviceTransform(gfx::TransformState::View);
  const d3dx::Matrix p = DeviceTransform(gfx::TransformState::Projection);
  const d3dx::Matrix inverse = d3dx::MatrixInverse(w);
  table->SetMatrix(sink, "mTransfer", w * v * p);
  table->SetMatrix(sink, "mWorldxView", d3dx::MatrixTranspose(w * v));
  table->SetMatrix(sink, "Test", inverse);
  d3dx::Vector3 light = R()->m_Light.m_Position - d3dx::Vector3(w.m[3][0], w.m[3][1], w.m[3][2]);
  light = d3dx::Vec3Normalize(d3dx::Vec3TransformNormal(light, inverse));
  table->SetVector(sink, "vLight", d3dx::Vector4{light.x, light.y, light.z, 1.0f});
}

// Whether the bounding sphere, placed by the device's world transform, is
// inside the camera's view volume.
bool IsBoundingSphereInView(const MeshBounds& bounds, const CCamera& camera) {
  // The sphere goes where the draw puts the mesh: its centre (rarely the
  // mesh's origin: a level's world mesh lies wholly to one side of it)
  // through the world transform, its radius grown by the transform's
  // largest scale.
  const d3dx::Matrix world = DeviceTransform(gfx::TransformState::World);
  const BoundingSphere& s = bounds.sphere;
  const d3dx::Vector3 centre = d3dx::Vec3TransformCoord(d3dx::Vector3(s.x, s.y, s.z), world);
  float scale = 0.0f;
  for (int row = 0; row < 3; ++row)
    scale = std::max(scale, d3dx::Vec3Length(d3dx::Vector3(world.m[row][0], world.m[row][1], world.m[row][2])));
  return camera.IsSphereVisible(centre, s.radius * scale);
}

}  // namespace

gfx::BaseTexture* MeshDeviceTexture(CTexture* texture) { return texture ? texture->GetTexture() : nullptr; }

void CMesh::Draw(int32_t mode, float distance, float alpha, CTexture* texture, int32_t blend, int32_t cull, int32_t z,
                 float fogStart, float fogEnd, double time, const float* cullPosition, int32_t address,
                 float environmentRatio, int32_t extra1, int32_t extra2, float constantScale) {
  MeshDrawRequest r;
  r.mode = mode;
  r.distance = distance;
  r.alpha = alpha;
  r.texture = texture;
  r.blend = blend;
  r.cull = cull;
  r.z = z;
  r.fogStart = fogStart;
  r.fogEnd = fogEnd;
  r.time = time;
  r.cullPosition = cullPosition;
  r.address = address;
  r.environmentRatio = environmentRatio;
  r.extra1 = extra1;
  r.extra2 = extra2;
  r.constantScale = constantScale;
  Render(r);
}

void CMesh::DrawSimple(int32_t mode, float distance, int32_t, float alpha, CTexture* texture) {
  Draw(mode, distance, alpha, texture, 0, 1, 1, 0.0f, 0.0f, 0.0, nullptr, 0, 0.0f, 3, 0, 1.0f);
}

void CMesh::Render(const MeshDrawRequest& q) {
  if ((g_pRenderContext && g_pRenderContext->m_LateFrame) || q.mode == 18) return;
  if (q.cullPosition && CurrentCamera && !IsBoundingSphereInView(m_Bounds, *CurrentCamera)) {
    ++g_FrameStatistics[1];
    return;
  }
  if (ShadowMode() == 0 && q.mode == 20) return;
  ++g_FrameStatistics[0];
  if (m_Kind == 0 ? !m_pMesh : m_Kind == 1 ? !m_pHierarchy : true) return;

  ApplyDrawMode(q.mode, q.blend, q.cull, q.z, q.fogStart, q.fogEnd, q.environmentRatio, q.extra1, q.alpha, q.address,
                q.constantScale);
  // The edge pass's draws report where their vertices fall, so that the
  // edge composition shades only there.
  CEdgeArea* edgeArea = q.mode == 15 && R() ? R()->EdgeAreaDrawn() : nullptr;
  gfx::Device* device = edgeArea ? Device() : nullptr;
  const uint64_t writesBefore = device ? device->WriteCount() : 0;
  if (m_Kind == 1) {
    const d3dx::Matrix world = DeviceTransform(gfx::TransformState::World);
    double time = q.time;
    if (m_MotionLength != 0.0 && m_MotionLength < time) time = m_MotionLength;
    m_pHierarchy->Draw(m_CurrentSet, time, m_Crossfade != 0);
    if (gfx::Device* d = Device()) d->SetTransform(gfx::TransformState::World, world);
  } else {
    const bool locked = R() && R()->IsTextureLocked();
    const bool whiteStage = q.mode == 5 || q.mode == 7 || q.mode == 21;
    gfx::PixelShader* spared = whiteStage ? WhiteStageSpared(q.address) : nullptr;
    // Mode 7's stage 0, the toon ramp at its one point, gives 1 where the
    // ramp is white there: "colour x texture 0" is the colour, which the
    // stage "colour" gives without a texture read.
    if (spared && q.mode == 7 && PS(PS_NOOP_COPYV0) && IsShippedRampProgram(7) && ToonRampWhiteAtItsPoint())
      spared = PS(PS_NOOP_COPYV0);
    // The run's track: a field, the track over it and the lines over that,
    // each later subset covering much of the one before. Drawn last first,
    // the covered parts fail the depth test before they are shaded.
    gfx::Device* d = Device();
    const bool lastFirst = q.mode == 21 && !locked && d && m_pMesh && IsShippedRampProgram(21) &&
                           KeepsDepth(spared) && CanDrawSubsetsLastFirst(*d, *m_pMesh, uint32_t(m_MaterialCount));
    // Materials the caller leaves out as turned away from the eye give no
    // pixel only where the device culls counter-clockwise faces of a solid
    // fill, as the draw mode set it.
    uint32_t skipped = q.skippedMaterials;
    if (skipped) {
      uint32_t cullMode = 0, fillMode = 0;
      if (!d || gfx::Failed(d->GetRenderState(gfx::RenderState::CullMode, cullMode)) ||
          gfx::Failed(d->GetRenderState(gfx::RenderState::FillMode, fillMode)) || cullMode != gfx::value::kCullCCW ||
          fillMode != gfx::value::kFillSolid)
        skipped = 0;
    }
    // The sky box's faces are read at stage 1; where a face is only ever
    // magnified its read goes without the mip filter (put back after the
    // draw).
    uint32_t skyMip = 0;
    const bool skyFaces = q.mode == 14 && d && m_pMesh && IsShippedSkyProgram() &&
                          gfx::Succeeded(d->GetSamplerState(1, gfx::SamplerState::MipFilter, skyMip));
    bool skyMipSpared = false;
    for (int32_t k = 0; k < m_MaterialCount; ++k) {
      const int32_t i = lastFirst ? m_MaterialCount - 1 - k : k;
      if (lastFirst && k == 1) d->SetRenderState(gfx::RenderState::ZFunc, gfx::value::kCmpLess);
      if (q.mode != 1 && !locked) {
        const gfx::ColorValue& c = m_Materials[i].diffuse;
        Constant(32, c.r, c.g, c.b, 0.0f);
      }
      BindMaterialTextures(q.mode, i, m_DiffuseTextures[i], m_NormalTextures[i], q.address);
      if (spared) {
        Device()->SetPixelShader(MeshDeviceTexture(m_DiffuseTextures[i]) ? PS(PS_NOOP_COPYV0T0T1) : spared);
      }
      if (skyFaces) {
        const bool base = SkyFaceReadsBaseLevelOnly(*m_pMesh, static_cast<uint32_t>(i));
        if (base != skyMipSpared)
          SetStageMipFilter(1, base ? gfx::value::kFilterNone : skyMip);
        skyMipSpared = base;
      }
      if (i >= 32 || !(skipped & (1u << i))) m_pMesh->DrawSubset(static_cast<uint32_t>(i));
    }
    if (skyMipSpared) SetStageMipFilter(1, skyMip);
    if (lastFirst) d->SetRenderState(gfx::RenderState::ZFunc, gfx::value::kCmpLessEqual);
  }
  if (device) {
    if (m_Kind == 1) {
      for (const MeshContainer* c : m_pHierarchy->m_Containers)
        if (c && c->meshData.mesh) edgeArea->AddMesh(*device, *c->meshData.mesh);
    } else {
      edgeArea->AddMesh(*device, *m_pMesh);
    }
    edgeArea->Reported(*device, writesBefore);
  }
  if (CBitmapControler* r = R()) {
    r->SetBlendMode(0);
    r->SetZMode(1);
    r->SetCullMode(1);
    r->SetFillMode(0);
    r->SetFog(0.0f, 0.0f);
    r->SetShadeMode(0);
    r->SetMipFilter(1);
    if (q.mode == 7 || q.mode == 21) SetStageMipFilter(0, gfx::value::kFilterLinear);
    r->SetTextureStage(-1, nullptr, 1, 1);
  }
}

int32_t CMesh::ApplyDrawMode(int32_t mode, int32_t blend, int32_t cull, int32_t z, float fogStart, float fogEnd,
                             float environmentRatio, int32_t, float alpha, int32_t address, float constantScale) {
  m_DrawMode = mode;
  CBitmapControler* r = R();
  if (!r) return 0;
  // The stealth material shows the last frame: it is drawn into its target
  // before this draw sets its states.
  if (mode == 4) r->EnsureLastFrame();
  r->SetVertexFormat(0);
  int32_t fill = 0;
  int32_t draw = 1;
  bool constants = true;
  // A shader the mode needs is missing: the mode's row stops there.
  auto needs = [&](bool present) {
    if (!present) draw = 0;
    return present;
  };
  switch (mode) {
    case 0:
      if (!needs(PS(PS_NOOP_COPYV0T0))) break;
      r->SetShaders(nullptr, PS(PS_NOOP_COPYV0T0));
      Stage(0, Common("white"), address);
      CommonToonConstants();
      break;
    case 1:
      r->SetShaders(VS(VS_WIREFRAME), nullptr);
      r->SetTextureStage(-1, nullptr, 1, 1);
      Constant(32, 0, 1, 0, alpha);
      blend = 0;
      fill = 1;
      fogStart = fogEnd = 0.0f;
      break;
    case 4:
      if (!needs(VS(VS_STEALTH))) break;
      r->SetShaders(VS(VS_STEALTH), nullptr);
      Stage(0, r->m_LastFrameTarget.texture, 1);
      Constant(40, 0.5f, -0.5f, 1, -0.02f);
      Constant(41, 1, 1, 0, 0);
      break;
    case 5:
    case 21: {
      if (!needs(VS(VS_TOON_MATERIAL) && VS(VS_TOON_DEPTH))) break;
      if (address == 1) {
        blend = 0;
        z = 0;
      } else {
        blend = 4;
      }
      Stage(0, Common("toon"), address);
      if (mode == 5) {
        r->SetShaders(VS(VS_TOON_DEPTH), ToonPixelShader(blend, environmentRatio));
      } else {
        Stage(3, Common("white"), 0);
        r->SetShaders(VS(VS_NOLIGHT_SHADOWMAP),
                      ShadowMode() == 2 ? PS(PS_SHADOWBUFFERUSE_SHADOWMAP) : PS(PS_NOOP_COPYV0T0T1));
      }
      Constant(44, 1, 1, 1, 0);
      d3dx::Vector3 eye;
      if (CurrentCamera) eye = CurrentCamera->m_Position;
      Constant(45, eye.x, eye.y, eye.z, 1);
      CommonToonConstants();
      break;
    }
    case 6: {
      if (!needs(VS(VS_NORMAL))) break;
      r->SetShaders(VS(VS_NORMAL), nullptr);
      const d3dx::Matrix w = DeviceTransform(gfx::TransformState::World);
      ConstantMatrix(0, d3dx::MatrixTranspose(w * DeviceTransform(gfx::TransformState::View) *
                                              DeviceTransform(gfx::TransformState::Projection)));
      const d3dx::Vector3 light = LightInObjectSpace();
      Constant(41, light.x, light.y, light.z, 0);
      Constant(42, 1, 1, 1, 0.75f);
      break;
    }
    case 7:
      if (!needs(VS(VS_NOLIGHT))) break;
      blend = 4;
      r->SetShaders(VS(VS_NOLIGHT), ToonPixelShader(blend, environmentRatio));
      Stage(0, Common("toon"), address);
      Constant(40, 0.5f, -0.5f, 1, -0.01f);
      Constant(41, 1, 1, 1, 0);
      Constant(42, 0, 0, -25, 0);
      CommonToonConstants();
      break;
    case 8: {
      if (!needs(VS(VS_TOONBORDER))) break;
      r->SetShaders(VS(VS_TOONBORDER), nullptr);
      const float radius = m_Bounds.sphere.radius;
      Constant(46, radius * 0.015f, radius * 0.015f, radius * -0.0002f, 0);
      blend = 4;
      z = 2;
      cull = 2;
      break;
    }
    case 10:
      r->SetVertexFormat(3);
      r->SetShaders(VS(VS_BUMPMAP_HLSL), PS(PS_BUMPMAP));
      Stage(2, Common("toon"), 1);
      BumpConstants();
      blend = 4;
      constants = false;
      break;
    case 11: {
      if (!needs(VS(VS_SHADOWBUFFER) && PS(PS_SHADOWBUFFER))) break;
      r->SetShaders(VS(VS_SHADOWBUFFER), PS(PS_SHADOWBUFFER));
      const d3dx::Vector3 light = LightInObjectSpace();
      Constant(36, light.x, light.y, light.z, 0.3f);
      blend = 4;
      cull = 2;
      break;
    }
    case 14:
      if (!needs(VS(VS_NOOP))) break;
      r->SetShaders(VS(VS_NOOP), PS(PS_NOOP));
      Stage(0, Common("white"), address);
      CommonToonConstants();
      break;
    case 15:
      if (!needs(VS(VS_EDGEBUFFER) && PS(PS_NOOP_COPYV0A))) break;
      r->SetShaders(VS(VS_EDGEBUFFER), PS(PS_NOOP_COPYV0A));
      blend = 4;
      break;
    case 16:
      // Only the resource is asked for; a missing one keeps the draw.
      if (!r->Shaders().VertexSlot(VS_GLAREBUFFER)) break;
      if (address == 1)
        r->SetShaders(VS(VS_ALLZERO), nullptr);
      else
        r->SetShaders(VS(VS_GLAREBUFFER), PS(PS_GLAREBUFFER));
      break;
    case 17:
      if (!r->Shaders().VertexSlot(VS_GLAREBUFFER_BEAM)) break;
      r->SetShaders(VS(VS_GLAREBUFFER_BEAM), PS(PS_GLAREBUFFER));
      blend = 4;
      break;
    case 19:
      if (!needs(VS(VS_ALLZERO) && PS(PS_NOOP_COPYV0A))) break;
      r->SetShaders(VS(VS_ALLZERO), PS(PS_NOOP_COPYV0A));
      blend = 4;
      break;
    case 20:
      if (!needs(VS(VS_NOLIGHT))) break;
      r->SetShaders(VS(VS_NOLIGHT), PS(PS_SHADOWBUFFERUSE_SHADOWONLY));
      Stage(0, nullptr, address);
      if (ShadowMode() == 2) Stage(2, r->m_ShadowTarget.texture, 2);
      Constant(40, 0.5f, -0.5f, 1, -0.01f);
      Constant(41, 1, 1, 1, 0);
      Constant(42, 0, 0, -25, 0);
      blend = 4;
      break;
    default:  // 2, 3, 9, 12, 13
      break;
  }
  r->SetBlendMode(blend);
  r->SetZMode(z);
  r->SetCullMode(cull);
  r->SetFillMode(fill);
  r->SetFog(fogStart, fogEnd);
  r->SetShadeMode(0);
  r->SetMipFilter(1);
  if ((mode == 7 || mode == 21) && draw && IsShippedRampProgram(mode)) ReadToonRampAtOnePoint();
  if (constants) {
    r->SetShaderMatrices();
    Constant(47, constantScale, constantScale, constantScale, 1);
    if (blend != 0)
      Constant(48, alpha, alpha, alpha, alpha);
    else
      Constant(48, 1, 1, 1, 1);
  }
  return draw;
}

void CMesh::BindMaterialTextures(int32_t mode, int32_t, CTexture* diffuse, CTexture* normal, int32_t address) {
  CBitmapControler* r = R();
  if (!r) return;
  switch (mode) {
    case 1:
    case 8:
    case 11:
    case 15:
    case 19:
      r->SetTextureStage(-1, nullptr, 1, 1);
      break;
    case 4:
    case 20:
      break;
    case 5:
    case 7:
    case 14:
    case 21: {
      gfx::BaseTexture* t = MeshDeviceTexture(diffuse);
      Stage(1, t ? t : Common("white"), address);
      break;
    }
    case 10:
      Stage(0, MeshDeviceTexture(diffuse), 1);
      Stage(1, MeshDeviceTexture(normal), address);
      break;
    case 16:
    case 17: {
      gfx::BaseTexture* t = MeshDeviceTexture(diffuse);
      Stage(0, t ? t : Common("black"), 1);
      break;
    }
    default:
      r->SetTexture(MeshDeviceTexture(diffuse), 1, address);
      break;
  }
}
