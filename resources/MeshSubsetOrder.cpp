#include "resources/MeshSubsetOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3dx/Mesh.h"
#include "platform/gfx/device.h"

namespace {

using Point = std::array<float, 3>;

bool StateIs(gfx::Device& d, gfx::RenderState state, uint32_t value) {
  uint32_t v = 0;
  return gfx::Succeeded(d.GetRenderState(state, v)) && v == value;
}

Point Position(const d3dx::Mesh& mesh, int32_t offset, uint32_t vertex) {
  Point p;
  std::memcpy(p.data(), mesh.Vertices() + size_t(vertex) * mesh.GetNumBytesPerVertex() + size_t(offset), sizeof p);
  return p;
}

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Point& a, const Point& b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; }

// The faces of one subset, as DrawSubset finds them.
std::vector<uint32_t> SubsetFaces(const d3dx::Mesh& mesh, uint32_t id) {
  std::vector<uint32_t> faces;
  for (const d3dx::AttributeRange& r : mesh.SubsetRuns(id))
    for (uint32_t f = r.faceStart; f < r.faceStart + r.faceCount && faces.size() < 3; ++f) faces.push_back(f);
  return faces;
}

// Whether a subset is one flat quad: two triangles with two corners in
// common (the diagonal) and the other two strictly on either side of it,
// all four in one plane; its corners then go to `corners`.
bool FlatConvexQuad(const d3dx::Mesh& mesh, int32_t offset, uint32_t id, std::array<Point, 4>& corners) {
  const std::vector<uint32_t> faces = SubsetFaces(mesh, id);
  if (faces.size() != 2) return false;
  const uint32_t* ix = mesh.Indices();
  Point a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    const uint32_t ia = ix[faces[0] * 3 + k], ib = ix[faces[1] * 3 + k];
    if (ia >= mesh.GetNumVertices() || ib >= mesh.GetNumVertices()) return false;
    a[k] = Position(mesh, offset, ia);
    b[k] = Position(mesh, offset, ib);
  }
  // The corner of each triangle that the other lacks.
  int lone[2] = {-1, -1}, shared = 0;
  for (int k = 0; k < 3; ++k) {
    bool inB = false, inA = false;
    for (int m = 0; m < 3; ++m) {
      inB = inB || a[k] == b[m];
      inA = inA || b[k] == a[m];
    }
    if (inB) ++shared; else lone[0] = k;
    if (!inA) lone[1] = k;
  }
  if (shared != 2 || lone[0] < 0 || lone[1] < 0) return false;
  const Point& p = a[lone[0]];
  const Point& q = b[lone[1]];
  const Point& s0 = a[(lone[0] + 1) % 3];
  const Point& s1 = a[(lone[0] + 2) % 3];
  const Point edge = Minus(s1, s0);
  const Point normal = Cross(edge, Minus(p, s0));
  if (Dot(normal, normal) == 0.0 || Dot(normal, Minus(q, s0)) != 0.0) return false;
  // In the plane: p and q on either side of the diagonal.
  const double sp = Dot(Cross(edge, Minus(p, s0)), normal), sq = Dot(Cross(edge, Minus(q, s0)), normal);
  if (!(sp > 0.0 && sq < 0.0) && !(sp < 0.0 && sq > 0.0)) return false;
  corners = {p, s0, q, s1};
  return true;
}

}  // namespace

bool CanDrawSubsetsLastFirst(gfx::Device& d, const d3dx::Mesh& mesh, uint32_t count) {
  using gfx::RenderState;
  namespace v = gfx::value;
  if (count < 2 || !StateIs(d, RenderState::ZEnable, 1) || !StateIs(d, RenderState::ZWriteEnable, 1) ||
      !StateIs(d, RenderState::ZFunc, v::kCmpLessEqual) || !StateIs(d, RenderState::AlphaBlendEnable, 0) ||
      !StateIs(d, RenderState::StencilEnable, 0) || !StateIs(d, RenderState::DepthBias, 0) ||
      !StateIs(d, RenderState::SlopeScaleDepthBias, 0) || !StateIs(d, RenderState::FillMode, v::kFillSolid))
    return false;
  const int32_t offset = mesh.FloatOffsetOf(gfx::DeclUsage::Position, 0, 3);
  if (offset < 0) return false;
  gfx::Viewport viewport;
  if (gfx::Failed(d.GetViewport(viewport))) return false;
  gfx::Surface* depthSurface = nullptr;
  if (gfx::Failed(d.GetDepthStencilSurface(&depthSurface)) || !depthSurface) return false;
  const gfx::Rect area{int32_t(viewport.x), int32_t(viewport.y), int32_t(viewport.x + viewport.width),
                       int32_t(viewport.y + viewport.height)};
  float held = 0.0f;
  const bool holds = depthSurface->HeldDepth(area, held);
  depthSurface->Release();
  if (!holds) return false;
  float c[16];
  if (gfx::Failed(d.GetVertexShaderConstantF(0, c, 4))) return false;
  // Window depths of the quads' corners in front of the camera; a corner
  // behind it is clipped at the near plane, where the depth is the least.
  constexpr float kMargin = 1.0f / 4096.0f;
  const float depthScale = viewport.maxZ - viewport.minZ;
  for (uint32_t id = 0; id + 1 < count; ++id) {
    std::array<Point, 4> corners;
    if (!FlatConvexQuad(mesh, offset, id, corners)) return false;
    for (const Point& p : corners) {
      const float z = c[8] * p[0] + c[9] * p[1] + c[10] * p[2] + c[11];
      const float w = c[12] * p[0] + c[13] * p[1] + c[14] * p[2] + c[15];
      if (!std::isfinite(z) || !std::isfinite(w)) return false;
      if (w <= 0.0f) continue;
      const float ndc = z / w;
      if (!(ndc <= 1.0f - kMargin)) return false;
      if (!(viewport.minZ + std::max(ndc, 0.0f) * depthScale < held - kMargin)) return false;
    }
  }
  return true;
}
