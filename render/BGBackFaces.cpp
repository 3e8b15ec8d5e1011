#include "render/BGBackFaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3dx/Mesh.h"

namespace {

// The eye lies behind a face's plane by more than this share of its
// distance to the face's farthest corner: the face is seen at an angle of
// more than half a degree, and its picture on the screen, which the
// rasteriser rounds to a 256th of a pixel, turns the same way.
constexpr double kMargin = 0.01;

}  // namespace

uint32_t BackFacingMaterials(const d3dx::Mesh& mesh, int32_t materials, const d3dx::Vector3& eye) {
  const int32_t offset = mesh.FloatOffsetOf(gfx::DeclUsage::Position, 0, 3);
  const uint32_t stride = mesh.GetNumBytesPerVertex(), faces = mesh.GetNumFaces();
  if (offset < 0 || !mesh.Vertices() || !mesh.Indices()) return 0;
  // Whether a face turns its back to the eye by more than the margin.
  auto back = [&](uint32_t f) {
    double v[3][3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t index = mesh.Indices()[size_t(f) * 3 + size_t(k)];
      if (index >= mesh.GetNumVertices()) return false;
      float p[3];
      std::memcpy(p, mesh.Vertices() + size_t(index) * stride + size_t(offset), sizeof p);
      for (int a = 0; a < 3; ++a) v[k][a] = p[a];
    }
    const double a[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const double b[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0)) return false;
    const double d = (n[0] * (double(eye.x) - v[0][0]) + n[1] * (double(eye.y) - v[0][1]) +
                      n[2] * (double(eye.z) - v[0][2])) /
                     length;
    double farthest = 0.0;
    for (const double* corner : v) {
      const double e[3] = {double(eye.x) - corner[0], double(eye.y) - corner[1], double(eye.z) - corner[2]};
      farthest = std::max(farthest, std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
    }
    return d < -kMargin * farthest;
  };
  uint32_t result = 0;
  for (int32_t m = 0; m < materials && m < 32; ++m) {
    bool any = false, all = true;
    for (const d3dx::AttributeRange& r : mesh.SubsetRuns(uint32_t(m))) {
      for (uint32_t f = r.faceStart; f < r.faceStart + r.faceCount && all; ++f) {
        any = true;
        all = f < faces && back(f);
      }
    }
    if (any && all) result |= 1u << m;
  }
  return result;
}

bool ViewKeepsFaceTurn(const d3dx::Matrix& view, const d3dx::Matrix& projection) {
  const auto& v = view.m;
  const double det = double(v[0][0]) * (double(v[1][1]) * v[2][2] - double(v[1][2]) * v[2][1]) -
                     double(v[0][1]) * (double(v[1][0]) * v[2][2] - double(v[1][2]) * v[2][0]) +
                     double(v[0][2]) * (double(v[1][0]) * v[2][1] - double(v[1][1]) * v[2][0]);
  const auto& p = projection.m;
  // x' = a x, y' = b y, w' = z: the left-handed perspective, nothing else
  // mixed into x, y and w.
  return det > 0.0 && p[0][0] > 0.0f && p[1][1] > 0.0f && p[2][3] > 0.0f && p[0][1] == 0.0f && p[0][3] == 0.0f &&
         p[1][0] == 0.0f && p[1][3] == 0.0f && p[3][0] == 0.0f && p[3][1] == 0.0f && p[3][3] == 0.0f &&
         p[2][0] == 0.0f && p[2][1] == 0.0f && p[0][2] == 0.0f && p[1][2] == 0.0f;
}
