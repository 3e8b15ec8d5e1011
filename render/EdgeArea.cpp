#include "render/EdgeArea.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/d3dx/Mesh.h"
#include "render/ShippedProgram.h"

namespace {

// The edge-buffer program as the engine ships it: the clip position is
// the position times c0-c3; the colour carries the view depth.
constexpr const char* kEdgeBufferProgram =
    "vs_1_1\n"
    "dcl_position v0\n"
    "dcl_normal v1\n"
    "dcl_color v2\n"
    "dcl_texcoord v3\n"
    "def c90, 0.01, 0, 0, 1\n"
    "m4x4 oPos, v0, c0\n"
    "dp4 r0.x, v0, c14\n"
    "mul r0, r0.x, c90.x\n"
    "mov oD0, r0\n";

const std::string& EdgeBufferTranslation() {
  static const std::string glsl = ShippedProgramTranslation(kEdgeBufferProgram, "edgebuffer");
  return glsl;
}

// The rasterised pixels lie within the projected vertices' box; a margin
// takes in the rounding of the driver's own arithmetic and the device's
// shift of the pixel centres. The composition's taps reach two texels to
// the left and up and two to the right and down of a pixel.
constexpr int32_t kMargin = 4;

}  // namespace

void CEdgeArea::Begin(const gfx::Device& device) {
  m_Known = true;
  m_Start = device.WriteCount();
  m_Reported = 0;
  m_Parts.clear();
}

gfx::Rect CEdgeArea::RectOf(const Box& box) {
  // Far off the target the box is clamped (the caller clips it to its area).
  static constexpr float kFar = 1 << 20;
  auto low = [](float v) { return static_cast<int32_t>(std::floor(std::clamp(v, -kFar, kFar))) - kMargin; };
  auto high = [](float v) { return static_cast<int32_t>(std::ceil(std::clamp(v, -kFar, kFar))) + kMargin; };
  return gfx::Rect{low(box.minX), low(box.minY), high(box.maxX), high(box.maxY)};
}

void CEdgeArea::AddBox(const Box& box) {
  auto meet = [](const gfx::Rect& a, const gfx::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  auto join = [](Box& a, const Box& b) {
    a.minX = std::min(a.minX, b.minX), a.minY = std::min(a.minY, b.minY);
    a.maxX = std::max(a.maxX, b.maxX), a.maxY = std::max(a.maxY, b.maxY);
  };
  Box joined = box;
  // A part the new box meets joins it, and the grown box may meet more.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < m_Parts.size(); ++i) {
      if (!meet(RectOf(joined), RectOf(m_Parts[i]))) continue;
      join(joined, m_Parts[i]);
      m_Parts.erase(m_Parts.begin() + static_cast<std::ptrdiff_t>(i));
      grew = true;
      break;
    }
  }
  m_Parts.push_back(joined);
  if (m_Parts.size() > kParts) {
    for (size_t i = 1; i < m_Parts.size(); ++i) join(m_Parts[0], m_Parts[i]);
    m_Parts.resize(1);
  }
}

void CEdgeArea::AddMesh(gfx::Device& device, const d3dx::Mesh& mesh) {
  if (!m_Known) return;
  // Only the edge-buffer program, whose clip position is the position times
  // c0-c3, puts the mesh where its bounds say.
  const bool known = BoundProgramIsShipped(device, d3dx::ShaderStage::Vertex, EdgeBufferTranslation());
  // The position as three floats (the program's fourth component is 1).
  int32_t offset = -1;
  for (const gfx::VertexElement* e = mesh.GetDeclaration(); e && !gfx::IsDeclEnd(*e); ++e)
    if (e->usage == gfx::DeclUsage::Position && e->usageIndex == 0) {
      if (e->type == gfx::DeclType::Float3) offset = e->offset;
      break;
    }
  const uint32_t stride = mesh.GetNumBytesPerVertex();
  const uint8_t* bytes = mesh.Vertices();
  if (!known || offset < 0 || !bytes) {
    Lose();
    return;
  }
  float c[16];
  gfx::Viewport vp;
  if (gfx::Failed(device.GetVertexShaderConstantF(0, c, 4)) || gfx::Failed(device.GetViewport(vp))) {
    Lose();
    return;
  }
  const float halfW = 0.5f * static_cast<float>(vp.width), halfH = 0.5f * static_cast<float>(vp.height);
  const uint32_t count = mesh.GetNumVertices();
  Box box;
  bool empty = true;
  for (uint32_t i = 0; i < count && m_Known; ++i) {
    float p[3];
    const uint8_t* at = bytes + static_cast<size_t>(i) * stride + static_cast<size_t>(offset);
    std::copy_n(reinterpret_cast<const float*>(at), 3, p);
    auto row = [&](int r) { return c[4 * r] * p[0] + c[4 * r + 1] * p[1] + c[4 * r + 2] * p[2] + c[4 * r + 3]; };
    const float w = row(3);
    // A vertex at or behind the eye: its triangles are clipped to shapes
    // that its projection does not bound.
    if (!(w > 1e-6f)) {
      Lose();
      break;
    }
    const float x = static_cast<float>(vp.x) + (row(0) / w + 1.0f) * halfW;
    const float y = static_cast<float>(vp.y) + (1.0f - row(1) / w) * halfH;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      Lose();
      break;
    }
    if (empty) {
      box = Box{x, y, x, y};
      empty = false;
    } else {
      box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
      box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
    }
  }
  if (m_Known && !empty) AddBox(box);
}

void CEdgeArea::Reported(const gfx::Device& device, uint64_t mark) { m_Reported += device.WriteCount() - mark; }

bool CEdgeArea::Get(const gfx::Device& device, gfx::Rect& out) const {
  if (!m_Known || device.WriteCount() - m_Start != m_Reported) return false;
  if (m_Parts.empty()) {
    out = gfx::Rect{0, 0, 0, 0};
    return true;
  }
  Box all = m_Parts[0];
  for (const Box& b : m_Parts) {
    all.minX = std::min(all.minX, b.minX), all.minY = std::min(all.minY, b.minY);
    all.maxX = std::max(all.maxX, b.maxX), all.maxY = std::max(all.maxY, b.maxY);
  }
  out = RectOf(all);
  return true;
}

bool CEdgeArea::GetParts(const gfx::Device& device, std::vector<gfx::Rect>& out) const {
  out.clear();
  if (!m_Known || device.WriteCount() - m_Start != m_Reported) return false;
  for (const Box& b : m_Parts) out.push_back(RectOf(b));
  return true;
}
