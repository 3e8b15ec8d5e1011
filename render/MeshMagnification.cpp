#include "render/MeshMagnification.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/d3dx/Mesh.h"

namespace {

using d3dx::Vector3;
using d3dx::Vector4;

constexpr float kUnbounded = std::numeric_limits<float>::infinity();

struct Corner {
  Vector3 view;  // the point in view space
  Vector4 clip;  // and in clip space
};

// The triangle's part inside the view volume (-w <= x, y <= w, 0 <= z <= w).
std::vector<Corner> InsideView(std::vector<Corner> polygon) {
  auto clip = [&polygon](auto distance) {
    std::vector<Corner> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const Corner& a = polygon[i];
      const Corner& b = polygon[(i + 1) % polygon.size()];
      const float da = distance(a.clip), db = distance(b.clip);
      if (da >= 0.0f) kept.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) {
        const float t = da / (da - db);
        kept.push_back(Corner{a.view + (b.view - a.view) * t, a.clip + (b.clip - a.clip) * t});
      }
    }
    polygon.swap(kept);
  };
  clip([](const Vector4& p) { return p.w + p.x; });
  clip([](const Vector4& p) { return p.w - p.x; });
  clip([](const Vector4& p) { return p.w + p.y; });
  clip([](const Vector4& p) { return p.w - p.y; });
  clip([](const Vector4& p) { return p.z; });
  clip([](const Vector4& p) { return p.w - p.z; });
  return polygon;
}

}  // namespace

float MaxTexelsPerPixel(const d3dx::Mesh& mesh, uint32_t subset, const d3dx::Matrix& worldView,
                        const d3dx::Matrix& projection, const gfx::Viewport& viewport, uint32_t width,
                        uint32_t height) {
  // A plain perspective: x and y scaled (and moved, which changes no
  // step), w the view depth.
  const auto& p = projection.m;
  if (p[0][1] != 0.0f || p[1][0] != 0.0f || p[0][3] != 0.0f || p[1][3] != 0.0f || p[3][0] != 0.0f ||
      p[3][1] != 0.0f || p[2][3] != 1.0f || p[3][3] != 0.0f)
    return kUnbounded;
  // The screen's pixels per unit of x / z and y / z in view space.
  const float ax = std::fabs(p[0][0]) * 0.5f * static_cast<float>(viewport.width);
  const float ay = std::fabs(p[1][1]) * 0.5f * static_cast<float>(viewport.height);
  const int32_t position = mesh.FloatOffsetOf(gfx::DeclUsage::Position, 0, 3);
  const int32_t coordinates = mesh.FloatOffsetOf(gfx::DeclUsage::TexCoord, 0, 2);
  const uint8_t* bytes = mesh.Vertices();
  const uint32_t* indices = mesh.Indices();
  if (!(ax > 0.0f) || !(ay > 0.0f) || position < 0 || coordinates < 0 || !bytes || !indices)
    return kUnbounded;
  const size_t stride = mesh.GetNumBytesPerVertex();
  const uint32_t vertexCount = mesh.GetNumVertices();
  auto floats = [&](uint32_t vertex, int32_t offset) {
    return reinterpret_cast<const float*>(bytes + size_t(vertex) * stride + size_t(offset));
  };
  float most = 0.0f;
  const uint32_t faceCount = mesh.GetNumFaces();
  for (const d3dx::AttributeRange& run : mesh.SubsetRuns(subset))
    for (uint32_t face = run.faceStart; face < run.faceStart + run.faceCount && face < faceCount; ++face) {
      Vector3 at[3];
      float u[3], v[3];
      std::vector<Corner> corners;
      for (int k = 0; k < 3; ++k) {
        const uint32_t i = indices[3 * face + k];
        if (i >= vertexCount) return kUnbounded;
        const float* q = floats(i, position);
        const float* t = floats(i, coordinates);
        at[k] = d3dx::Vec3TransformCoord(Vector3(q[0], q[1], q[2]), worldView);
        u[k] = t[0] * static_cast<float>(width), v[k] = t[1] * static_cast<float>(height);
        corners.push_back(Corner{at[k], d3dx::Vec3Transform(at[k], projection)});
      }
      const std::vector<Corner> seen = InsideView(corners);
      if (seen.empty()) continue;
      // The texel coordinates are affine on the triangle's plane n . p = k
      // (the driver interpolates them in perspective): their gradients there.
      const Vector3 e1 = at[1] - at[0], e2 = at[2] - at[0];
      const Vector3 normal = d3dx::Vec3Cross(e1, e2);
      const float area2 = d3dx::Vec3LengthSq(normal);
      if (!(area2 > 0.0f)) return kUnbounded;
      // The dual basis of e1, e2 in the plane.
      const Vector3 g1 = d3dx::Vec3Cross(e2, normal) / area2, g2 = d3dx::Vec3Cross(normal, e1) / area2;
      const Vector3 gradient[2] = {g1 * (u[1] - u[0]) + g2 * (u[2] - u[0]), g1 * (v[1] - v[0]) + g2 * (v[2] - v[0])};
      const float k = d3dx::Vec3Dot(normal, at[0]);
      // The screen point s = (ax x / z, ay y / z) sees the plane's point
      // r k / D, r = (sx / ax, sy / ay, 1), D = n . r, whose texel
      // coordinate t = g . r k / D + const has the derivative
      //   dt / dsx = k (g.x D - (g . r) n.x) / (ax D^2)
      // (and alike along y), an affine numerator over D^2: over the part
      // seen it is at most the numerator's largest size at a corner over the
      // smallest D^2 at one.
      float smallestD = kUnbounded;
      float numerator[2][2] = {{0, 0}, {0, 0}};  // [coordinate][screen axis]
      for (const Corner& c : seen) {
        if (!(c.view.z > 0.0f)) return kUnbounded;
        const Vector3 r(c.view.x / c.view.z, c.view.y / c.view.z, 1.0f);
        const float dRay = d3dx::Vec3Dot(normal, r);
        if (!(dRay * k > 0.0f)) return kUnbounded;  // only a plane in front of the eye is seen
        smallestD = std::min(smallestD, std::fabs(dRay));
        for (int t = 0; t < 2; ++t) {
          const float along = d3dx::Vec3Dot(gradient[t], r);
          numerator[t][0] = std::max(numerator[t][0], std::fabs(k * (gradient[t].x * dRay - along * normal.x) / ax));
          numerator[t][1] = std::max(numerator[t][1], std::fabs(k * (gradient[t].y * dRay - along * normal.y) / ay));
        }
      }
      if (!(smallestD > 0.0f)) return kUnbounded;
      // The step along a screen axis, as the sum of both coordinates' sizes
      // (at least the length of the step, and at least what a driver's
      // estimate of it takes).
      // The driver's differences between neighbouring pixels reach a pixel
      // past the part seen, where D is smaller by a small part of itself:
      // 2 % more covers that.
      const float texels = 1.02f * std::max(numerator[0][0] + numerator[1][0], numerator[0][1] + numerator[1][1]) /
                           (smallestD * smallestD);
      if (!std::isfinite(texels)) return kUnbounded;
      most = std::max(most, texels);
    }
  return most;
}
