/*
 * Finds the nearest point where a ray meets a mesh. A resource is tested as one plain mesh or by
 * walking its frame tree; a mesh goes through its faces, and each usable face ends in the triangle
 * test, with the nearest t kept at both levels. Vertices are moved into the ray's space rather
 * than the ray into the mesh's, so t values from different frames compare directly. The caller's t
 * is written only on a hit.
 */
#include "render/MeshRayTest.h"

#include <cmath>
#include <cstring>

#include "platform/d3dx/Mesh.h"
#include "resources/Mesh.h"
#include "resources/MeshHierarchy.h"

namespace {

// Below this the ray runs in the triangle's plane.
constexpr float kParallel = 1e-8f;

d3dx::Vector3 ReadPosition(const uint8_t* vertex) {
  float p[3];
  std::memcpy(p, vertex, sizeof p);
  return {p[0], p[1], p[2]};
}

// Keeps the nearer of the best hit so far and a new one.
void Nearest(float t, bool* any, float* best) {
  // *best means nothing until *any is set, so the first hit is taken whatever its t.
  if (!*any || t < *best) *best = t;
  *any = true;
}

// Siblings are taken by the loop and children by recursion, so depth counts levels of the tree
// alone. Every frame must have been made as a MeshFrame, which the cast relies on.
void WalkFrames(const d3dx::Frame* frame, const d3dx::Matrix& world, const d3dx::Vector3& origin,
                const d3dx::Vector3& direction, bool* any, float* best, int depth) {
  // A frame tree from a file is shallow; a deeper one is not walked further.
  constexpr int kMaxDepth = 256;
  for (; frame && depth < kMaxDepth; frame = frame->sibling) {
    const auto* posed = static_cast<const MeshFrame*>(frame);
    // `world` goes down the tree unchanged, as each frame brings its own combined matrix.
    const d3dx::Matrix m = posed->combined * world;
    for (const d3dx::MeshContainer* c = frame->meshContainer; c; c = c->next) {
      float t = 0.0f;
      if (c->meshData.mesh && IntersectRayMesh(*c->meshData.mesh, m, origin, direction, &t)) Nearest(t, any, best);
    }
    WalkFrames(frame->firstChild, world, origin, direction, any, best, depth + 1);
  }
}

}  // namespace

bool IntersectRayTriangle(const d3dx::Vector3& origin, const d3dx::Vector3& direction, const d3dx::Vector3& v0,
                          const d3dx::Vector3& v1, const d3dx::Vector3& v2, float* t) {
  const d3dx::Vector3 e1 = v1 - v0;
  const d3dx::Vector3 e2 = v2 - v0;
  const d3dx::Vector3 p = d3dx::Vec3Cross(direction, e2);
  // The sign tells which side the ray comes from, and both pass. From (1,1,0) along (0,0,1) to the
  // corners (0,0,5), (4,0,5), (0,4,5), det is -16, u and v are 0.25 and the distance is 5.
  const float det = d3dx::Vec3Dot(e1, p);
  if (std::fabs(det) < kParallel) return false;
  const float inv = 1.0f / det;
  const d3dx::Vector3 s = origin - v0;
  const float u = d3dx::Vec3Dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const d3dx::Vector3 q = d3dx::Vec3Cross(s, e1);
  const float v = d3dx::Vec3Dot(direction, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  const float distance = d3dx::Vec3Dot(e2, q) * inv;
  if (distance < 0.0f) return false;
  if (t) *t = distance;
  return true;
}

bool IntersectRayMesh(const d3dx::Mesh& mesh, const d3dx::Matrix& world, const d3dx::Vector3& origin,
                      const d3dx::Vector3& direction, float* t) {
  const int32_t offset = mesh.FloatOffsetOf(gfx::DeclUsage::Position, 0, 3);
  const uint32_t stride = mesh.GetNumBytesPerVertex();
  const uint32_t vertices = mesh.GetNumVertices();
  const uint8_t* data = mesh.Vertices();
  const uint32_t* indices = mesh.Indices();
  // The position's three floats must fit in one stride, or the last vertex would be read past its
  // end.
  if (offset < 0 || stride == 0 || !data || !indices || uint32_t(offset) + 12 > stride) return false;
  bool any = false;
  float best = 0.0f;
  const uint32_t faces = mesh.GetNumFaces();
  for (uint32_t f = 0; f < faces; ++f) {
    d3dx::Vector3 corner[3];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      const uint32_t index = indices[f * 3 + k];
      if (index >= vertices) {
        inside = false;
        break;
      }
      corner[k] = d3dx::Vec3TransformCoord(ReadPosition(data + size_t(index) * stride + offset), world);
    }
    if (!inside) continue;  // a face that names a vertex beyond the mesh is skipped
    float hit = 0.0f;
    if (IntersectRayTriangle(origin, direction, corner[0], corner[1], corner[2], &hit)) Nearest(hit, &any, &best);
  }
  if (any && t) *t = best;
  return any;
}

bool IntersectRayMeshResource(const CMesh& mesh, const d3dx::Matrix& world, const d3dx::Vector3& origin,
                              const d3dx::Vector3& direction, float* t) {
  bool any = false;
  float best = 0.0f;
  if (mesh.m_Kind == 0 && mesh.m_pMesh) {
    float hit = 0.0f;
    if (IntersectRayMesh(*mesh.m_pMesh, world, origin, direction, &hit)) Nearest(hit, &any, &best);
  } else if (mesh.m_Kind == 1 && mesh.m_pHierarchy) {
    WalkFrames(mesh.m_pHierarchy->m_pRoot, world, origin, direction, &any, &best, 0);
  }
  if (any && t) *t = best;
  return any;
}
