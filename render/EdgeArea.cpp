#include "render/EdgeArea.h"

#include <algorithm>
#include <cmath>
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

bool CEdgeArea::IsEdgeBufferProgram(const d3dx::ShaderProgram& program) {
  const std::string& known = EdgeBufferTranslation();
  return program.stage == d3dx::ShaderStage::Vertex && !known.empty() && program.glsl == known;
}

void CEdgeArea::Begin(const gfx::Device& device) {
  m_Known = true;
  m_Start = device.WriteCount();
  m_Reported = 0;
  m_Empty = true;
}

void CEdgeArea::Add(float x, float y) {
  if (m_Empty) {
    m_MinX = m_MaxX = x, m_MinY = m_MaxY = y;
    m_Empty = false;
    return;
  }
  m_MinX = std::min(m_MinX, x), m_MaxX = std::max(m_MaxX, x);
  m_MinY = std::min(m_MinY, y), m_MaxY = std::max(m_MaxY, y);
}

void CEdgeArea::AddMesh(gfx::Device& device, const d3dx::Mesh& mesh) {
  if (!m_Known) return;
  gfx::VertexShader* shader = nullptr;
  device.GetVertexShader(&shader);
  const bool known = shader && IsEdgeBufferProgram(shader->Program());
  if (shader) shader->Release();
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
    Add(x, y);
  }
}

void CEdgeArea::Reported(const gfx::Device& device, uint64_t mark) { m_Reported += device.WriteCount() - mark; }

bool CEdgeArea::Get(const gfx::Device& device, gfx::Rect& out) const {
  if (!m_Known || device.WriteCount() - m_Start != m_Reported) return false;
  if (m_Empty) {
    out = gfx::Rect{0, 0, 0, 0};
    return true;
  }
  // Far off the target the box is clamped (the caller clips it to its area).
  static constexpr float kFar = 1 << 20;
  auto low = [](float v) { return static_cast<int32_t>(std::floor(std::clamp(v, -kFar, kFar))) - kMargin; };
  auto high = [](float v) { return static_cast<int32_t>(std::ceil(std::clamp(v, -kFar, kFar))) + kMargin; };
  out = gfx::Rect{low(m_MinX), low(m_MinY), high(m_MaxX), high(m_MaxY)};
  return true;
}
