// 3D lines, rectangle outlines, wire boxes, beams and position trails,
// drawn in world space with the transforms already on the device.
#include <cmath>
#include <vector>

#include "core/History_Vector.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"

using bitmap_controler::MakeStates;

namespace {

constexpr int32_t kBlendAlpha = bitmap_controler::kBlendAlpha;
constexpr int32_t kBlendAdd = bitmap_controler::kBlendAdd;

const d3dx::Vector3 kWorldUp(0.0f, 1.0f, 0.0f);
// The reference of a side vector when the direction runs along the world
// up axis, where the cross product with it vanishes.
const d3dx::Vector3 kWorldFront(0.0f, 0.0f, 1.0f);

// A unit vector across the direction and the world up axis (across the
// front axis for a direction along up; zero for no direction).
d3dx::Vector3 SideOf(const d3dx::Vector3& direction) {
  // Crossing with the up axis leaves no height in the result: direction (0, 0, 1) gives side (1,
  // 0, 0), so a ribbon built on it lies level across its width.
  d3dx::Vector3 side = -d3dx::Vec3Cross(direction, kWorldUp);
  // The test is on the squared length, so 1e-12 means a length of 1e-6. Direction (0, 1, 0) ends
  // up here and gives (-1, 0, 0).
  if (d3dx::Vec3LengthSq(side) < 1e-12f) side = -d3dx::Vec3Cross(direction, kWorldFront);
  return d3dx::Vec3Normalize(side);
}

// A channel times 255, truncated, without clamping; the byte is kept to
// its own place.
uint32_t RawChannel(float c) { return static_cast<uint32_t>(static_cast<int32_t>(c * 255.0f)) & 0xFFu; }
// A channel above 1 wraps instead of saturating: 2.0 becomes 510, which is 0x1FE, and keeps 0xFE.
uint32_t RawColor(float a, float r, float g, float b) {
  return (RawChannel(a) << 24) | (RawChannel(r) << 16) | (RawChannel(g) << 8) | RawChannel(b);
}

Vertex3D MakeVertex3D(const d3dx::Vector3& p, uint32_t color) {
  Vertex3D v{};
  v.x = p.x, v.y = p.y, v.z = p.z;
  v.diffuse = color;
  return v;
}

LineVertex MakeLineVertex(const d3dx::Vector3& p, uint32_t color, float u, float v) {
  LineVertex out{};
  out.x = p.x, out.y = p.y, out.z = p.z;
  out.diffuse = color;
  out.u = u, out.v = v;
  return out;
}

// The history points that a step picks: positions s - 1, 2s - 1, ...
std::vector<d3dx::Vector3> PickPoints(const CHistory_Vector& history, int32_t step) {
  std::vector<d3dx::Vector3> picked;
  const size_t size = history.m_Points.size();
  // Picks size / step points, rounded down: 10 points with step 3 give positions 2, 5 and 8. The
  // step must be at least 1, which both trail methods check before they call.
  for (size_t at = static_cast<size_t>(step) - 1; at < size; at += static_cast<size_t>(step))
    picked.push_back(history.m_Points[at]);
  return picked;
}

}  // namespace

void CBitmapControler::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, float a, float r,
                                  float g, float b) {
  if (IsLateFrame() || !m_pDevice) return;
  const uint32_t color = CStdUtils::PackColor(a, r, g, b);
  const Vertex3D v[2] = {MakeVertex3D({x1, y1, z1}, color), MakeVertex3D({x2, y2, z2}, color)};
  ApplyRenderState(MakeStates(kBlendAlpha, 1, 1, 0, 0, 1));
  SetTextureStage(-1, nullptr, 1, 1);
  SetVertexFormat(0);
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_COPYV0));
  m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineList, 1, v, sizeof(Vertex3D));
}

void CBitmapControler::DrawLine3DPoints(const d3dx::Vector3& p1, const d3dx::Vector3& p2, float a, float r, float g,
                                        float b) {
  DrawLine3D(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, a, r, g, b);
}

// The outline is centred on the origin of the current world transform, in its z = 0 plane. It
// applies no render-state block of its own, so the blend and depth states have to be chosen before
// the call.
void CBitmapControler::DrawRectOutline3D(float width, float height, float a, float r, float g, float b) {
  if (IsLateFrame() || !m_pDevice) return;
  const uint32_t color = CStdUtils::PackColor(a, r, g, b);
  const float w = width * 0.5f, h = height * 0.5f;
  // A line strip does not close itself, so the first corner is repeated: five vertices make the
  // four sides.
  const Vertex3D v[5] = {MakeVertex3D({w, h, 0}, color), MakeVertex3D({w, -h, 0}, color),
                         MakeVertex3D({-w, -h, 0}, color), MakeVertex3D({-w, h, 0}, color),
                         MakeVertex3D({w, h, 0}, color)};
  SetTextureStage(-1, nullptr, 1, 1);
  m_pDevice->SetVertexShader(nullptr);
  SetVertexFormat(0);
  m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineStrip, 4, v, sizeof(Vertex3D));
}

void CBitmapControler::DrawBoundingBox(const d3dx::Vector3& lo, const d3dx::Vector3& hi, uint32_t color) {
  if (IsLateFrame() || !m_pDevice) return;
  SetTextureStage(-1, nullptr, 1, 1);
  ApplyRenderState(MakeStates(kBlendAdd, 1, 1, 0, 0, 1));
  SetVertexFormat(0);
  SetDefaultTextureStages();
  // Corner i takes the maximum on x for bit 0, on y for bit 1, on z for bit 2.
  auto corner = [&](int i) {
    return d3dx::Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
  };
  for (int i = 0; i < 8; ++i) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      // An edge joins two corners that differ in one bit and is drawn from the one with that bit
      // clear. Corner 0 draws to 1, 2 and 4, corner 5 only to 7, and corner 7 draws nothing:
      // twelve edges, none twice. A repeated edge would show brighter, since the blend is
      // additive.
      if (i & bit) continue;
      const Vertex3D edge[2] = {MakeVertex3D(corner(i), color), MakeVertex3D(corner(i | bit), color)};
      m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineStrip, 1, edge, sizeof(Vertex3D));
    }
  }
}

void CBitmapControler::DrawBeam(gfx::BaseTexture* texture, const d3dx::Vector3& start, const d3dx::Vector3& end,
                                float halfWidth, float a, float r, float g, float b) {
  if (IsLateFrame() || !m_pDevice) return;
  // When start and end coincide the direction is zero, and so is the side vector; the quad then
  // collapses to a point and covers nothing.
  const d3dx::Vector3 d = d3dx::Vec3Normalize(end - start);
  const d3dx::Vector3 s = SideOf(d) * halfWidth;
  const uint32_t color = RawColor(a, r, g, b);
  // The texture's u runs across the beam and its v from start to end. The side is added both ways,
  // so the full width is twice halfWidth.
  const LineVertex v[4] = {MakeLineVertex(start + s, color, 0, 0), MakeLineVertex(start - s, color, 1, 0),
                           MakeLineVertex(end + s, color, 0, 1), MakeLineVertex(end - s, color, 1, 1)};
  ApplyRenderState(MakeStates(kBlendAdd, 1, 0, 0, 0, 1));
  SetTexture(texture, 1, 1);
  SetVertexFormat(1);
  SetShaders(nullptr, nullptr);
  m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, v, sizeof(LineVertex));
}

void CBitmapControler::DrawLineTrail(int32_t blend, int32_t colorMode, const CHistory_Vector& history, int32_t step,
                                     const float first[4], const float second[4]) {
  const size_t size = history.m_Points.size();
  if (step < 1 || size < 2) return;
  if (IsLateFrame() || !m_pDevice) return;
  // Lighting goes off before the length test below, so both ways out from here have to turn it on
  // again.
  SetLighting(0);
  ApplyRenderState(MakeStates(blend, 0, 0, 0, 0, 1));
  // True when fewer than two points would be picked, too few for a segment. With step 3, five
  // points give only position 2, while six give positions 2 and 5.
  if (size <= static_cast<size_t>(2 * step - 1)) {
    SetLighting(1);
    return;
  }
  const std::vector<d3dx::Vector3> picked = PickPoints(history, step);
  const size_t n = picked.size();
  std::vector<LineVertex> vertices(n);
  for (size_t i = 0; i < n; ++i) {
    // Dividing by n rather than n - 1 keeps t below 1: four points get 0, 0.25, 0.5 and 0.75.
    const float t = static_cast<float>(i) / static_cast<float>(n);
    uint32_t color = 0xFFFFFFFFu;
    if (colorMode == 1) {
      // White with a rising alpha: those four points get 0, 63, 127 and 191, so the lowest history
      // positions are the faintest.
      color = (static_cast<uint32_t>(t * 255.0f) << 24) | 0x00FFFFFFu;
    } else if (colorMode == 2) {
      float c[4];
      // The blend runs backwards: the first picked point has exactly the second colour, and later
      // ones approach the first without reaching it. Element 0 of both arrays is the alpha.
      for (int k = 0; k < 4; ++k) c[k] = first[k] + (1.0f - t) * (second[k] - first[k]);
      color = CStdUtils::PackColor(c[0], c[1], c[2], c[3]);
    } else if (colorMode != 0) {
      color = 0;
    }
    vertices[i] = MakeLineVertex(picked[i], color, 0, 0);
  }
  SetVertexFormat(1);
  m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineStrip, static_cast<uint32_t>(n - 1), vertices.data(),
                             sizeof(LineVertex));
  SetLighting(1);
}

void CBitmapControler::DrawBeamTrail(int32_t blend, int32_t colorMode, gfx::BaseTexture* texture,
                                     const CHistory_Vector& history, int32_t step, float halfWidth, float greyScale) {
  const size_t size = history.m_Points.size();
  if (step < 1 || size < 2) return;
  if (IsLateFrame() || !m_pDevice) return;
  SetLighting(0);
  SetTexture(texture, 1, 1);
  ApplyRenderState(MakeStates(blend, 0, 0, 0, 0, 1));
  if (size <= static_cast<size_t>(2 * step - 1)) {
    SetLighting(1);
    return;
  }
  const std::vector<d3dx::Vector3> picked = PickPoints(history, step);
  const size_t n = picked.size();
  // Counts vertices from the unpicked history size, so it can exceed the 2 * n built: 11 points
  // with step 3 give 7 against 6. It is never smaller, which keeps t below 1 and the divisor above
  // zero.
  const size_t m = 2 * size / static_cast<size_t>(step);
  auto colorOf = [&](size_t k) -> uint32_t {
    const float t = static_cast<float>(k) / static_cast<float>(m);
    switch (colorMode) {
      case 0: return 0xFFFFFFFFu;
      case 1: return (static_cast<uint32_t>(t * 255.0f) << 24) | 0x00FFFFFFu;
      case 2: {
        // The scaled value wraps past 255 like other raw channels: t = 0.75 with a scale of 2
        // gives 382, kept as 126.
        const uint32_t grey = RawChannel(t * greyScale);
        // The multiplication copies the grey byte into alpha, red, green and blue alike: 0x40
        // becomes 0x40404040.
        return grey * 0x01010101u;
      }
      default: return 0;
    }
  };
  std::vector<LineVertex> ribbon1(2 * n), ribbon2(2 * n);
  for (size_t j = 0; j < n; ++j) {
    const d3dx::Vector3& p = picked[j];
    // The first point has no segment behind it and looks ahead; the others use the segment that
    // led to them. The length test above guarantees that picked[1] exists.
    const d3dx::Vector3 d = j == 0 ? d3dx::Vec3Normalize(picked[1] - picked[0])
                                   : d3dx::Vec3Normalize(picked[j] - picked[j - 1]);
    const d3dx::Vector3 s1 = SideOf(d) * halfWidth;
    // At right angles to both the path and the first side, so the two ribbons cross along the
    // trail and one still shows width when the other is seen edge on.
    const d3dx::Vector3 s2 = d3dx::Vec3Normalize(d3dx::Vec3Cross(d, s1)) * halfWidth;
    float v = 0.875f;
    // Only the last two segments advance through the texture: four points get v of 0.875, 0.875,
    // 0.4375 and 0. With two points the first already takes 0.4375.
    if (j + 2 == n) v = 0.4375f;
    if (j + 1 == n) v = 0.0f;
    const uint32_t plus = colorOf(2 * j), minus = colorOf(2 * j + 1);
    ribbon1[2 * j] = MakeLineVertex(p + s1, plus, 0.0f, v);
    ribbon1[2 * j + 1] = MakeLineVertex(p - s1, minus, 1.0f, v);
    ribbon2[2 * j] = MakeLineVertex(p + s2, plus, 0.0f, v);
    ribbon2[2 * j + 1] = MakeLineVertex(p - s2, minus, 1.0f, v);
  }
  SetVertexFormat(1);
  // A strip of 2 * n vertices makes two triangles fewer than it has vertices; n is at least 2
  // here, so the subtraction cannot wrap.
  const uint32_t triangles = static_cast<uint32_t>(2 * n - 2);
  m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, triangles, ribbon1.data(), sizeof(LineVertex));
  m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, triangles, ribbon2.data(), sizeof(LineVertex));
  SetLighting(1);
}
