/*
 * Derives normals, tangents and binormals from a mesh's triangles, and boxes and spheres from
 * strided positions. The two mesh functions look up element offsets, check the indices, then take
 * a write lock so that the next draw uploads the result. They add up face contributions in
 * temporary arrays and write to the vertices only after the last face. ComputeTangent reads the
 * stored normals, so those must be filled in before it runs.
 */
#include "platform/d3dx/MeshCompute.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace d3dx {

namespace {

// Reads and writes vectors at a byte offset inside a vertex. memcpy is used because a vertex
// address need not suit the alignment of a vector. The offset must be a found one: the -1 of a
// missing element would reach outside the vertex.
struct Access {
  uint8_t* base;
  uint32_t stride;
  Vector3 Get3(uint32_t v, int32_t at) const {
    Vector3 r;
    std::memcpy(&r, base + static_cast<size_t>(v) * stride + at, 12);
    return r;
  }
  Vector2 Get2(uint32_t v, int32_t at) const {
    Vector2 r;
    std::memcpy(&r, base + static_cast<size_t>(v) * stride + at, 8);
    return r;
  }
  void Set3(uint32_t v, int32_t at, const Vector3& r) const {
    std::memcpy(base + static_cast<size_t>(v) * stride + at, &r, 12);
  }
};

float AngleBetween(const Vector3& a, const Vector3& b) {
  const float la = Vec3Length(a), lb = Vec3Length(b);
  // A zero-length edge has no direction and gets angle 0, so it adds no weight. The negated tests
  // also catch NaN.
  if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f;
  float c = Vec3Dot(a, b) / (la * lb);
  // Rounding can push the cosine of nearly parallel edges just past 1, where acos would return
  // NaN.
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  return std::acos(c);
}

bool IndicesValid(const Mesh& mesh) {
  const uint32_t n = mesh.GetNumFaces() * 3;
  const uint32_t* idx = mesh.Indices();
  for (uint32_t i = 0; i < n; ++i)
    if (idx[i] >= mesh.GetNumVertices()) return false;
  return true;
}

}  // namespace

gfx::Result ComputeNormals(Mesh* mesh, const uint32_t*) {
  if (!mesh) return gfx::kInvalidCall;
  const int32_t pos = mesh->FloatOffsetOf(gfx::DeclUsage::Position, 0, 3);
  const int32_t nrm = mesh->FloatOffsetOf(gfx::DeclUsage::Normal, 0, 3);
  // Checked before the lock, so a refused mesh is not marked for upload.
  if (pos < 0 || nrm < 0 || !IndicesValid(*mesh)) return gfx::kInvalidCall;
  uint8_t* vertices = nullptr;
  mesh->LockVertexBuffer(0, &vertices);
  const Access a{vertices, mesh->GetNumBytesPerVertex()};
  std::vector<Vector3> sum(mesh->GetNumVertices());
  const uint32_t* idx = mesh->Indices();
  for (uint32_t f = 0; f < mesh->GetNumFaces(); ++f) {
    const uint32_t v[3] = {idx[f * 3], idx[f * 3 + 1], idx[f * 3 + 2]};
    const Vector3 p[3] = {a.Get3(v[0], pos), a.Get3(v[1], pos), a.Get3(v[2], pos)};
    const Vector3 n = Vec3Normalize(Vec3Cross(p[1] - p[0], p[2] - p[0]));
    for (int k = 0; k < 3; ++k) {
      // The angle at corner k lies between the edges to the other two corners; for k = 2 those are
      // corners 0 and 1. A right triangle with equal legs weights its normal by about 1.571, 0.785
      // and 0.785, so splitting a flat area into more triangles does not skew the sum.
      const float angle = AngleBetween(p[(k + 1) % 3] - p[k], p[(k + 2) % 3] - p[k]);
      sum[v[k]] += n * angle;
    }
  }
  for (uint32_t v = 0; v < mesh->GetNumVertices(); ++v) a.Set3(v, nrm, Vec3Normalize(sum[v]));
  mesh->UnlockVertexBuffer();
  return gfx::kOk;
}

gfx::Result ComputeTangent(Mesh* mesh, uint32_t texStage, uint32_t tangentIndex, uint32_t binormalIndex, bool,
                           const uint32_t*) {
  if (!mesh || texStage > 7 || tangentIndex > 15) return gfx::kInvalidCall;
  const int32_t pos = mesh->FloatOffsetOf(gfx::DeclUsage::Position, 0, 3);
  const int32_t nrm = mesh->FloatOffsetOf(gfx::DeclUsage::Normal, 0, 3);
  const int32_t tex = mesh->FloatOffsetOf(gfx::DeclUsage::TexCoord, static_cast<uint8_t>(texStage), 2);
  const int32_t tan = mesh->FloatOffsetOf(gfx::DeclUsage::Tangent, static_cast<uint8_t>(tangentIndex), 3);
  // The range test comes before the cast to 8 bits, which would turn 256 into 0. An index above
  // 15, or a layout without that binormal, only skips writing it.
  const int32_t bin =
      binormalIndex > 15 ? -1 : mesh->FloatOffsetOf(gfx::DeclUsage::Binormal, static_cast<uint8_t>(binormalIndex), 3);
  // The normal is optional, so nrm is not tested here.
  if (pos < 0 || tex < 0 || tan < 0 || !IndicesValid(*mesh)) return gfx::kFail;
  uint8_t* vertices = nullptr;
  mesh->LockVertexBuffer(0, &vertices);
  const Access a{vertices, mesh->GetNumBytesPerVertex()};
  const uint32_t count = mesh->GetNumVertices();
  std::vector<Vector3> tangents(count), binormals(count);
  const uint32_t* idx = mesh->Indices();
  for (uint32_t f = 0; f < mesh->GetNumFaces(); ++f) {
    const uint32_t v0 = idx[f * 3], v1 = idx[f * 3 + 1], v2 = idx[f * 3 + 2];
    const Vector3 e1 = a.Get3(v1, pos) - a.Get3(v0, pos), e2 = a.Get3(v2, pos) - a.Get3(v0, pos);
    const Vector2 t0 = a.Get2(v0, tex), t1 = a.Get2(v1, tex) - t0, t2 = a.Get2(v2, tex) - t0;
    const float det = t1.x * t2.y - t2.x * t1.y;
    // A face whose texture coordinates span no area gives no direction and is left out. Mirrored
    // mapping has a negative determinant and is kept.
    if (!(std::fabs(det) > 1e-20f)) continue;
    // Solves e1 = t * t1.x + b * t1.y and e2 = t * t2.x + b * t2.y. With t1 = (2, 0) and t2 = (0,
    // 2), det is 4, t is e1 / 2 and b is e2 / 2.
    const Vector3 t = (e1 * t2.y - e2 * t1.y) / det;
    const Vector3 b = (e2 * t1.x - e1 * t2.x) / det;
    for (uint32_t v : {v0, v1, v2}) {
      tangents[v] += t;
      binormals[v] += b;
    }
  }
  for (uint32_t v = 0; v < count; ++v) {
    Vector3 t = tangents[v], b = binormals[v];
    if (nrm >= 0) {
      const Vector3 n = Vec3Normalize(a.Get3(v, nrm));
      t -= n * Vec3Dot(n, t);
      b -= n * Vec3Dot(n, b);
    }
    t = Vec3Normalize(t);
    // The tangent must already have unit length for this projection to be right. Starting from the
    // summed binormal, not a cross product, keeps the side it points to under mirrored mapping.
    b = Vec3Normalize(b - t * Vec3Dot(t, b));
    a.Set3(v, tan, t);
    if (bin >= 0) a.Set3(v, bin, b);
  }
  mesh->UnlockVertexBuffer();
  return gfx::kOk;
}

gfx::Result ComputeBoundingBox(const Vector3* first, uint32_t count, uint32_t stride, Vector3* min, Vector3* max) {
  if (!first || !min || !max || count == 0 || stride < 12) return gfx::kInvalidCall;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(first);
  Vector3 lo, hi;
  // Starting from the first position, not from zero, keeps the origin out of a box that does not
  // contain it.
  std::memcpy(&lo, p, 12);
  hi = lo;
  for (uint32_t i = 1; i < count; ++i) {
    Vector3 v;
    std::memcpy(&v, p + static_cast<size_t>(i) * stride, 12);
    lo = Vec3Minimize(lo, v);
    hi = Vec3Maximize(hi, v);
  }
  *min = lo;
  *max = hi;
  return gfx::kOk;
}

// Takes one pass for the average and one for the farthest point. The sphere need not be the
// smallest: points at x = 0, 0 and 3 give centre 1 and radius 2, where 1.5 would do.
gfx::Result ComputeBoundingSphere(const Vector3* first, uint32_t count, uint32_t stride, Vector3* centre,
                                  float* radius) {
  if (!first || !centre || !radius || count == 0 || stride < 12) return gfx::kInvalidCall;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(first);
  auto at = [&](uint32_t i) {
    Vector3 v;
    std::memcpy(&v, p + static_cast<size_t>(i) * stride, 12);
    return v;
  };
  Vector3 sum;
  for (uint32_t i = 0; i < count; ++i) sum += at(i);
  const Vector3 c = sum / static_cast<float>(count);
  // Squared distances are compared, so only one square root is taken at the end; a single point
  // gives radius 0.
  float r2 = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const float d = Vec3LengthSq(at(i) - c);
    if (d > r2) r2 = d;
  }
  *centre = c;
  *radius = std::sqrt(r2);
  return gfx::kOk;
}

}  // namespace d3dx
