/*
 * Vector, matrix, quad and mesh helpers that turn plain numbers into geometry. The rotation
 * helpers convert an angle to radians with kAnglePi, build matrices and push the vector through
 * Vec3TransformCoord, while the matrix builders return the product for later use. Products are
 * written for row vectors, so the leftmost factor acts first. The one piece of shared state is the
 * replaceable random source, which RandomDirection reads through DirectionRandomReal.
 */
#include "render/RenderHelpers.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Random.h"
#include "foundation/StdUtils.h"
#include "platform/d3dx/Mesh.h"

namespace {

// Held as a function-local static, so it is built on first use and can be set even during the
// start-up of other globals.
std::function<double()>& RandomSource() {
  static std::function<double()> source;
  return source;
}

double DefaultRandom() { return EngineRandom.GetReal(); }

}  // namespace

void SetDirectionRandom(std::function<double()> source) { RandomSource() = std::move(source); }

double DirectionRandomReal() {
  auto& s = RandomSource();
  // An empty function counts as no source, so passing one to SetDirectionRandom brings the default
  // back.
  return s ? s() : DefaultRandom();
}

void NormalizeInPlace(d3dx::Vector3& v) { v = d3dx::Vec3Normalize(v); }

d3dx::Vector3& NormalizeScale(d3dx::Vector3& v, float length) {
  v = d3dx::Vec3Normalize(v) * length;
  return v;
}

d3dx::Vector4& NormalizeScale4(d3dx::Vector4& v, float length) {
  d3dx::Vector3 n = d3dx::Vec3Normalize({v.x, v.y, v.z}) * length;
  // The incoming w is neither read in the normalisation nor kept.
  v = {n.x, n.y, n.z, 1.0f};
  return v;
}

// With w 0 a matrix's translation has no effect on the result, as suits a direction.
d3dx::Vector4 ToDirection4(const d3dx::Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }

void CopyVector4(d3dx::Vector4& out, const d3dx::Vector4& in, bool negate) {
  out = negate ? d3dx::Vector4{-in.x, -in.y, -in.z, -in.w} : in;
}

bool IsZeroVector(const d3dx::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

d3dx::Vector3& RandomDirection(d3dx::Vector3& out, float length) {
  // Separate statements fix the order of the draws, which a repeatable source depends on. Draws of
  // 1.0, 0.5 and 0.5 give (0, 0, 0.5), which is then scaled to (0, 0, length).
  float r1 = static_cast<float>(DirectionRandomReal());
  float r2 = static_cast<float>(DirectionRandomReal());
  float r3 = static_cast<float>(DirectionRandomReal());
  out = {r3 - 0.5f, r2 - 0.5f, r1 - 0.5f};
  return NormalizeScale(out, length);
}

void RotateVectorX(d3dx::Vector3& v, float angle) {
  v = d3dx::Vec3TransformCoord(v, d3dx::MatrixRotationX(angle * kAnglePi));
}
void RotateVectorY(d3dx::Vector3& v, float angle) {
  v = d3dx::Vec3TransformCoord(v, d3dx::MatrixRotationY(angle * kAnglePi));
}
void RotateVectorZ(d3dx::Vector3& v, float angle) {
  v = d3dx::Vec3TransformCoord(v, d3dx::MatrixRotationZ(angle * kAnglePi));
}

void RotateVectorXYZ(d3dx::Vector3& v, float a, float b, float c) {
  // The x rotation acts first and z last; another order gives another result for the same angles.
  d3dx::Matrix m = d3dx::MatrixRotationX(a * kAnglePi) * d3dx::MatrixRotationY(b * kAnglePi) *
                   d3dx::MatrixRotationZ(c * kAnglePi);
  v = d3dx::Vec3TransformCoord(v, m);
}

void RotateVectorAxis(d3dx::Vector3& v, const d3dx::Vector3& axis, float angle) {
  v = d3dx::Vec3TransformCoord(v, d3dx::MatrixRotationAxis(axis, angle * kAnglePi));
}

void RotateVector2D(d3dx::Vector2& v, float angle) {
  d3dx::Vector3 p = d3dx::Vec3TransformCoord({v.x, v.y, 0.0f}, d3dx::MatrixRotationZ(angle * kAnglePi));
  v = {p.x, p.y};
}

d3dx::Matrix& BuildRotationTranslationMatrix(d3dx::Matrix& out, float ax, float ay, float az, float x, float y,
                                             float z) {
  // The translation is multiplied in last, so the rotations do not turn it.
  out = d3dx::MatrixIdentity();
  if (ax != 0.0f) out = out * d3dx::MatrixRotationX(ax * kAnglePi);
  if (ay != 0.0f) out = out * d3dx::MatrixRotationY(ay * kAnglePi);
  if (az != 0.0f) out = out * d3dx::MatrixRotationZ(az * kAnglePi);
  out = out * d3dx::MatrixTranslation(x, y, z);
  return out;
}

d3dx::Matrix& BuildNestedTransformMatrix(d3dx::Matrix& out, const d3dx::Vector3& a, const d3dx::Vector3& p,
                                         const d3dx::Vector3& pa, const d3dx::Vector3& pp) {
  // A point is turned by a, moved by p, turned by pa and moved by pp. The parent's angles
  // therefore swing p around as well, but leave pp alone.
  out = d3dx::MatrixRotationX(a.x * kAnglePi) * d3dx::MatrixRotationY(a.y * kAnglePi) *
        d3dx::MatrixRotationZ(a.z * kAnglePi) * d3dx::MatrixTranslation(p.x, p.y, p.z) *
        d3dx::MatrixRotationX(pa.x * kAnglePi) * d3dx::MatrixRotationY(pa.y * kAnglePi) *
        d3dx::MatrixRotationZ(pa.z * kAnglePi) * d3dx::MatrixTranslation(pp.x, pp.y, pp.z);
  return out;
}

void SetQuadVertices(Vertex3D* v, float w, float h, float, float u0, float v0, float u1, float v1) {
  // For w 4 and h 2 the corners are (-2, 1), (2, 1), (-2, -1) and (2, -1); v0 goes with the upper
  // edge.
  const float x[4] = {-w / 2, w / 2, -w / 2, w / 2};
  const float y[4] = {h / 2, h / 2, -h / 2, -h / 2};
  const float u[4] = {u0, u1, u0, u1};
  const float t[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    v[i].x = x[i];
    v[i].y = y[i];
    v[i].z = 0.0f;
    v[i].u = u[i];
    v[i].v = t[i];
  }
}

uint32_t* GenerateMeshAdjacency(const d3dx::Mesh* mesh) {
  if (!mesh) return nullptr;
  const uint32_t words = mesh->GetNumFaces() * 3;
  // At least one word is allocated, so a mesh without faces still gets an array to delete.
  uint32_t* out = new uint32_t[words ? words : 1];
  if (gfx::Failed(mesh->GenerateAdjacency(1.0f / 8388608.0f, out)))
    std::fill(out, out + words, d3dx::kNoNeighbour);
  return out;
}

bool OptimizeMesh(d3dx::Mesh* mesh, uint32_t flags) {
  if (!mesh || mesh->GetNumFaces() == 0) return false;
  // The optimiser sorts by attribute and compacts; it reads adjacency only
  // to carry it over into an adjacency it writes out, and none is asked
  // for here, so none is worked out for it.
  const uint32_t tries[] = {flags, d3dx::kMeshOptVertexCache | d3dx::kMeshOptAttrSort | d3dx::kMeshOptCompact,
                            d3dx::kMeshOptAttrSort | d3dx::kMeshOptCompact, d3dx::kMeshOptAttrSort};
  bool ok = false;
  for (uint32_t i = 0; i < 4 && !ok; ++i) {
    // Flags of 0 mean no preference, and the fallbacks start at once.
    if (i == 0 && flags == 0) continue;
    ok = gfx::Succeeded(mesh->OptimizeInplace(tries[i], nullptr, nullptr, nullptr, nullptr));
  }
  return ok;
}

