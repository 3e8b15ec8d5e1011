#include "render/EMBMWater.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/RenderHelpers.h"
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"
#include "render/RendererResources.h"
#include "render/VertexRecords.h"

CEMBMWater* g_pEMBMWater = nullptr;

namespace {

namespace v = gfx::value;
using gfx::TextureStageState;

constexpr uint32_t kWaveConstantRows = 48;  // c48-c50: rows of the scaled transposed world-view
constexpr uint32_t kWaveScreenScale = 56;   // c56 and c40: (0.5, -0.5, 1, 0)
constexpr uint32_t kReflectionScale = 40;
// The bump matrix's entries are at most this in size: a lookup moves by at
// most twice it on each axis (the bump texels are at most 1).
constexpr float kBumpScale = 0.02f;

gfx::Device* Device() { return g_pRenderContext ? g_pRenderContext->m_pDevice : nullptr; }

uint32_t Bits(float f) {
  uint32_t u;
  static_assert(sizeof u == sizeof f);
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The grid's corners at (+-x, 0, +-z) in clip space, the part in front of
// the near plane (z >= 0, w > 0) kept, and with `toFar` the part before the
// far plane too (z <= w).
std::vector<d3dx::Vector4> GridInClipSpace(float x, float z, const d3dx::Matrix& viewProjection, bool toFar) {
  std::vector<d3dx::Vector4> polygon;
  for (const d3dx::Vector3& c : {d3dx::Vector3(-x, 0, -z), d3dx::Vector3(x, 0, -z), d3dx::Vector3(x, 0, z),
                                 d3dx::Vector3(-x, 0, z)})
    polygon.push_back(d3dx::Vec3Transform(c, viewProjection));
  auto clip = [&polygon](auto distance) {
    std::vector<d3dx::Vector4> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const d3dx::Vector4& a = polygon[i];
      const d3dx::Vector4& b = polygon[(i + 1) % polygon.size()];
      const float da = distance(a), db = distance(b);
      if (da >= 0.0f) kept.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) kept.push_back(a + (b - a) * (da / (da - db)));
    }
    polygon.swap(kept);
  };
  clip([](const d3dx::Vector4& p) { return p.z; });
  clip([](const d3dx::Vector4& p) { return p.w - 1e-4f; });
  if (toFar) clip([](const d3dx::Vector4& p) { return p.w * 0.99999f - p.z; });
  return polygon;
}

}  // namespace

CEMBMWater::CEMBMWater() {
  m_State = OBJECT_DEAD;
}

CEMBMWater::~CEMBMWater() { ReleaseGeometry(); }

void CEMBMWater::ReleaseGeometry() {
  bitmap_controler::SafeRelease(m_pVertexBuffer);
  m_Columns = m_Rows = m_TriangleCount = 0;
  m_HalfWidth = m_HalfDepth = 0.0f;
}

void CEMBMWater::LookUpResources() {
  IRendererResources* r = g_pRendererResources;
  m_pWaveShader = r ? r->GetResource(kResourceKindVertexShader, "bumpwave") : nullptr;
  m_pBumpTexture = r ? r->GetResource(kResourceKindTexture, "embm") : nullptr;
}

void CEMBMWater::Revive() {
  m_LifeCount = 0;
  m_LifeLength = 0;
  m_State = OBJECT_ALIVE;
  CreateGeometry(50.0f, 50.0f);
  LookUpResources();
}

bool CEMBMWater::CreateGeometry(float width, float depth) {
  ReleaseGeometry();
  const int32_t n = static_cast<int32_t>(width) / 4;
  const int32_t m = static_cast<int32_t>(depth) / 4;
  if (n < 2 || m < 2 || !g_pBitmapControler) return false;
  const float stepX = width / static_cast<float>(n - 1);
  const float stepZ = depth / static_cast<float>(m - 1);
  const float originX = -width / 2.0f, originZ = -depth / 2.0f;
  std::vector<Vertex3D> vertices;
  vertices.reserve(static_cast<size_t>((n - 1) * (m - 1) * 6));
  auto put = [&vertices](float x, float z, float s, float t) {
    Vertex3D p{};
    p.x = x, p.y = 0.0f, p.z = z;
    p.ny = 1.0f;
    p.diffuse = 0xFFFFFFFFu;
    p.u = s, p.v = t;
    vertices.push_back(p);
  };
  for (int32_t j = 0; j < m - 1; ++j) {
    for (int32_t k = 0; k < n - 1; ++k) {
      const float x0 = originX + static_cast<float>(k) * stepX, x1 = x0 + stepX;
      const float z0 = originZ + static_cast<float>(j) * stepZ, z1 = z0 + stepZ;
      const float s0 = static_cast<float>(k) / static_cast<float>(n - 1);
      const float s1 = static_cast<float>(k + 1) / static_cast<float>(n - 1);
      const float t0 = static_cast<float>(j) / static_cast<float>(m - 1);
      const float t1 = static_cast<float>(j + 1) / static_cast<float>(m - 1);
      put(x0, z0, s0, t0);
      put(x0, z1, s0, t1);
      put(x1, z1, s1, t1);
      put(x0, z0, s0, t0);
      put(x1, z1, s1, t1);
      put(x1, z0, s1, t0);
    }
  }
  const uint32_t bytes = static_cast<uint32_t>(vertices.size() * sizeof(Vertex3D));
  if (gfx::Failed(g_pBitmapControler->CreateVertexBufferFrom(&m_pVertexBuffer, vertices.data(), bytes)) ||
      !m_pVertexBuffer) {
    m_pVertexBuffer = nullptr;
    return false;
  }
  m_Columns = n;
  m_Rows = m;
  m_TriangleCount = (n - 1) * (m - 1) * 2;
  m_HalfWidth = width / 2.0f, m_HalfDepth = depth / 2.0f;
  return true;
}

int32_t CEMBMWater::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) OnUpdate();
  m_Angle += 0.075f;
  m_BumpMatrix[0] = kBumpScale * std::cos(m_Angle);
  m_BumpMatrix[1] = -kBumpScale * std::sin(m_Angle);
  m_BumpMatrix[2] = kBumpScale * std::sin(m_Angle);
  m_BumpMatrix[3] = kBumpScale * std::cos(m_Angle);
  return m_State;
}

void CEMBMWater::GetWaterPlane(d3dx::Plane& out) {
  out = d3dx::PlaneFromPoints(d3dx::Vector3(-1000, 0, 1000), d3dx::Vector3(1000, 0, 1000),
                              d3dx::Vector3(-1000, 0, -1000));
}

void CEMBMWater::BeginReflection() {
  gfx::Device* d = Device();
  if (!d) return;
  const d3dx::Plane p = d3dx::PlaneNormalize(d3dx::PlaneFromPoints(
      d3dx::Vector3(-1000, 0, -1000), d3dx::Vector3(1000, 0, 1000), d3dx::Vector3(-1000, 0, 1000)));
  const float plane[4] = {p.a, p.b, p.c, p.d};
  d->SetClipPlane(0, plane);
  d->SetRenderState(gfx::RenderState::ClipPlaneEnable, 1);
}

void CEMBMWater::EndReflection() {
  if (gfx::Device* d = Device()) d->SetRenderState(gfx::RenderState::ClipPlaneEnable, 0);
}

bool CEMBMWater::ReflectionArea(const d3dx::Matrix& viewProjection, int32_t side, gfx::Rect& out) const {
  if (IsDead() || !m_pVertexBuffer || side <= 0 || m_HalfWidth <= 0.0f || m_HalfDepth <= 0.0f) return false;
  // The grid's corners (a shade outside) in clip space, the part in front
  // of the near plane (z >= 0, w > 0) kept.
  const float x = m_HalfWidth * 1.01f, z = m_HalfDepth * 1.01f;
  const std::vector<d3dx::Vector4> polygon = GridInClipSpace(x, z, viewProjection, false);
  if (polygon.empty()) {
    out = gfx::Rect{0, 0, 0, 0};
    return true;
  }
  // Stage 1 reads at the pixel's screen place, (x / 2 + 1 / 2, -y / 2 + 1 / 2)
  // of its normalised position, moved by the bump offset.
  float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
  for (const d3dx::Vector4& p : polygon) {
    const float u = p.x / p.w * 0.5f + 0.5f, v = -p.y / p.w * 0.5f + 0.5f;
    u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
  }
  // The offset, a texel for the filter and two for the pixel centres and
  // rounding.
  const float margin = 2.0f * kBumpScale * static_cast<float>(side) + 3.0f;
  const float s = static_cast<float>(side);
  auto texel = [s](float t, float grow) { return std::max(0.0f, std::min(s, std::floor(t * s + grow))); };
  out.left = static_cast<int32_t>(texel(u0, -margin));
  out.top = static_cast<int32_t>(texel(v0, -margin));
  out.right = static_cast<int32_t>(texel(u1, margin + 1.0f));
  out.bottom = static_cast<int32_t>(texel(v1, margin + 1.0f));
  return true;
}

bool CEMBMWater::SkyArea(const d3dx::Matrix& viewProjection, const gfx::Viewport& vp, gfx::Rect& sky) const {
  if (IsDead() || !m_pVertexBuffer || vp.width == 0 || vp.height == 0 || m_HalfWidth <= 0.0f ||
      m_HalfDepth <= 0.0f)
    return false;
  // The grid's corners (a shade inside) in clip space, the part between
  // the near and the far plane (0 <= z <= w, w > 0) kept.
  const float x = m_HalfWidth * 0.999f, z = m_HalfDepth * 0.999f;
  const std::vector<d3dx::Vector4> polygon = GridInClipSpace(x, z, viewProjection, true);
  if (polygon.size() < 3) return false;
  // In the target's pixels; the outline is convex.
  std::vector<std::pair<float, float>> outline;
  const float left = static_cast<float>(vp.x), top = static_cast<float>(vp.y);
  const float width = static_cast<float>(vp.width), height = static_cast<float>(vp.height);
  for (const d3dx::Vector4& p : polygon)
    outline.emplace_back(left + (p.x / p.w + 1.0f) * 0.5f * width, top + (1.0f - p.y / p.w) * 0.5f * height);
  // Whether the outline spans the viewport's width and a pixel beyond on
  // the line y = t.
  auto spans = [&outline, left, width](float t) {
    float lo = 1e30f, hi = -1e30f;
    for (size_t i = 0; i < outline.size(); ++i) {
      const auto& a = outline[i];
      const auto& b = outline[(i + 1) % outline.size()];
      if ((a.second < t && b.second < t) || (a.second > t && b.second > t)) continue;
      if (a.second == b.second) {
        lo = std::min(lo, std::min(a.first, b.first)), hi = std::max(hi, std::max(a.first, b.first));
      } else {
        const float at = a.first + (t - a.second) * (b.first - a.first) / (b.second - a.second);
        lo = std::min(lo, at), hi = std::max(hi, at);
      }
    }
    return lo <= left - 1.0f && hi >= left + width + 1.0f;
  };
  // A row is covered when the lines a pixel above and below it are.
  const int32_t first = static_cast<int32_t>(vp.y), end = first + static_cast<int32_t>(vp.height);
  int32_t from = -1, to = -1;
  for (int32_t row = first; row < end; ++row) {
    if (!spans(static_cast<float>(row) - 1.0f) || !spans(static_cast<float>(row) + 2.0f)) continue;
    if (from < 0) from = row;
    to = row + 1;
  }
  if (from < 0) return false;
  const int32_t l = static_cast<int32_t>(vp.x), r = l + static_cast<int32_t>(vp.width);
  if (to == end) {
    sky = gfx::Rect{l, first, r, from};
  } else if (from == first) {
    sky = gfx::Rect{l, to, r, end};
  } else {
    return false;
  }
  return true;
}

void CEMBMWater::ReflectionAreaUsedFor(const d3dx::Matrix& viewProjection) {
  m_ReflectionAreaFor = viewProjection;
  m_ReflectionAreaUsed = true;
}

void CEMBMWater::Render() {
  if (!IsDead()) Draw();
}

void CEMBMWater::Draw() {
  CBitmapControler* r = g_pBitmapControler;
  gfx::Device* d = Device();
  if (!r || !d || !m_pVertexBuffer) return;
  if (g_pRenderContext->m_LateFrame) return;

  // 1. The wave shader's constants from the device's world and view.
  d3dx::Matrix world, view, projection;
  d->GetTransform(gfx::TransformState::World, world);
  d->GetTransform(gfx::TransformState::View, view);
  d->GetTransform(gfx::TransformState::Projection, projection);
  // The reflection was drawn for the camera it was cut for, or never again.
  if (m_ReflectionAreaUsed) {
    const d3dx::Matrix drawn = view * projection;
    if (std::memcmp(drawn.Data(), m_ReflectionAreaFor.Data(), sizeof(float) * 16) != 0) m_ReflectionAreaMissed = true;
    m_ReflectionAreaUsed = false;
  }
  d3dx::Matrix t = d3dx::MatrixTranspose(world * view);
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 4; ++c) t.m[row][c] *= 0.8f;
  d->SetVertexShaderConstantF(kWaveConstantRows, &t.m[0][0], 3);
  const float screen[4] = {0.5f, -0.5f, 1.0f, 0.0f};
  d->SetVertexShaderConstantF(kWaveScreenScale, screen, 1);

  // 2. States. The wave shader's colour is opaque white and the stages
  // pass its alpha on, so an alpha blend would give each pixel the water's
  // own colour: it is drawn without one, sparing the driver the target's
  // reads.
  SetDeviceWorldTransform(d3dx::MatrixIdentity());
  RenderStateBlock states = bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 1, 1, 0, 0, 1);
  r->ApplyRenderState(states);

  // 3. Stage 0 bumps the lookup of stage 1, the reflection seen from the
  // camera; the wave shader hands stage 1 projective screen coordinates.
  IRendererResources* res = g_pRendererResources;
  gfx::BaseTexture* bump = res && m_pBumpTexture ? res->GetTexture(m_pBumpTexture) : nullptr;
  r->SetTextureStage(0, bump, 1, 1);
  d->SetTextureStageState(0, TextureStageState::BumpEnvMat00, Bits(m_BumpMatrix[0]));
  d->SetTextureStageState(0, TextureStageState::BumpEnvMat01, Bits(m_BumpMatrix[1]));
  d->SetTextureStageState(0, TextureStageState::BumpEnvMat10, Bits(m_BumpMatrix[2]));
  d->SetTextureStageState(0, TextureStageState::BumpEnvMat11, Bits(m_BumpMatrix[3]));
  d->SetTextureStageState(0, TextureStageState::BumpEnvLScale, Bits(0.8f));
  d->SetTextureStageState(0, TextureStageState::BumpEnvLOffset, Bits(0.0f));
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopBumpEnvMapLuminance);
  d->SetTextureStageState(0, TextureStageState::ColorArg1, v::kTaTexture);
  d->SetTextureStageState(0, TextureStageState::ColorArg2, v::kTaCurrent);
  r->SetTextureStage(1, r->m_ReflectTarget.texture, 1, 1);
  // The reflection target has one level: its lookups filter alike with the
  // mip filter or without, and without it the driver works out no level
  // for each pixel. What the sampler had comes back after the draw.
  uint32_t reflectionMip = 0;
  const bool oneLevel = r->m_ReflectTarget.texture && r->m_ReflectTarget.texture->GetLevelCount() == 1 &&
                        gfx::Succeeded(d->GetSamplerState(1, gfx::SamplerState::MipFilter, reflectionMip));
  if (oneLevel) d->SetSamplerState(1, gfx::SamplerState::MipFilter, v::kFilterNone);
  d->SetTextureStageState(1, TextureStageState::ColorOp, v::kTopModulate);
  d->SetTextureStageState(1, TextureStageState::ColorArg1, v::kTaTexture);
  d->SetTextureStageState(1, TextureStageState::ColorArg2, v::kTaCurrent);
  d->SetTextureStageState(1, TextureStageState::TextureTransformFlags, v::kTtfProjected | v::kTtfCount4);
  d->SetVertexShaderConstantF(kReflectionScale, screen, 1);
  r->SetShaderMatrices();

  // 4. The grid.
  gfx::VertexShader* shader = res && m_pWaveShader ? res->GetVertexShader(m_pWaveShader) : nullptr;
  r->SetVertexFormat(0);
  r->SetShaders(shader, nullptr);
  d->SetStreamSource(0, m_pVertexBuffer, 0, sizeof(Vertex3D));
  const gfx::Result drawn =
      d->DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, static_cast<uint32_t>(m_TriangleCount));
  m_SkyUnderWater.WaterDrawn(view * projection, gfx::Succeeded(drawn) && shader);
  if (oneLevel) d->SetSamplerState(1, gfx::SamplerState::MipFilter, reflectionMip);

  // 5. What the water changed is not what the caches hold: every cache is
  // forgotten, stage 1 loses the reflection, and the default stages come
  // back, so that no later draw is modulated by the water's textures.
  d->SetTextureStageState(1, TextureStageState::TextureTransformFlags, v::kTtfDisable);
  r->InvalidateStateCaches();
  r->SetTextureStage(0, nullptr, 1, 1);
  r->SetTextureStage(1, nullptr, 1, 1);
  r->SetDefaultTextureStages();
}

// "Water.Show" builds the grid and shows it; "Water.Hide" hides it.
void RegisterWaterCommands(CCommandTable& table) {
  table.AddGroup(4, "Water")
      .Add("Show", [](const CommandStatement&) {
        if (g_pEMBMWater) g_pEMBMWater->Revive();
      })
      .Add("Hide", [](const CommandStatement&) {
        if (g_pEMBMWater) g_pEMBMWater->Kill();
      });
}
