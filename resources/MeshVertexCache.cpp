#include "resources/MeshVertexCache.h"

#include <cmath>
#include <cstring>

#include "platform/d3dx/Math.h"
#include "render/VertexRecords.h"

void CMeshVertexCache::Clear() {
  m_Vertices.clear();
  m_Indices.clear();
  m_Extra.clear();
  m_VertexCount = m_IndexCount = m_ExtraCount = 0;
}

namespace {

d3dx::Vector3 V(float x, float y, float z) { return d3dx::Vector3(x, y, z); }

}  // namespace

// 1. Per triangle, the gradients of position along u and v, solved per
//    axis; an axis whose determinant is too small keeps the previous
//    triangle's value. Summed into tangent (u) and binormal (v).
// 2. Per vertex: second normal = tangent x binormal, binormal = second
//    normal x tangent; the second normal faces the vertex normal.
// 3. Vertices at one position share the normalised sums.
void ComputeTangentFrames(uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) {
  if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
  auto* v = reinterpret_cast<TangentVertex*>(vertices);
  const uint32_t triangles = (indexCount + 2) / 3;
  float du[3] = {0, 0, 0}, dv[3] = {0, 0, 0};
  for (uint32_t t = 0; t < triangles && t * 3 + 2 < indexCount; ++t) {
    const uint16_t i0 = indices[t * 3], i1 = indices[t * 3 + 1], i2 = indices[t * 3 + 2];
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const TangentVertex &a = v[i0], &b = v[i1], &c = v[i2];
    const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const float s1 = b.u0 - a.u0, t1 = b.v0 - a.v0, s2 = c.u0 - a.u0, t2 = c.v0 - a.v0;
    for (int k = 0; k < 3; ++k) {
      // Plane through (0, 0, 0), (s1, t1, e1), (s2, t2, e2): its normal's
      // components give the gradients.
      const float nx = t1 * e2[k] - e1[k] * t2, ny = e1[k] * s2 - s1 * e2[k], nz = s1 * t2 - t1 * s2;
      if (std::fabs(nz) > 1e-6f) {
        du[k] = -nx / nz;
        dv[k] = -ny / nz;
      }
    }
    for (uint16_t i : {i0, i1, i2}) {
      v[i].tx += du[0], v[i].ty += du[1], v[i].tz += du[2];
      v[i].bx += dv[0], v[i].by += dv[1], v[i].bz += dv[2];
    }
  }
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const d3dx::Vector3 t = V(v[i].tx, v[i].ty, v[i].tz), b = V(v[i].bx, v[i].by, v[i].bz);
    d3dx::Vector3 n2 = d3dx::Vec3Cross(t, b);
    const d3dx::Vector3 b2 = d3dx::Vec3Cross(n2, t);
    if (d3dx::Vec3Dot(d3dx::Vec3Normalize(n2), V(v[i].nx, v[i].ny, v[i].nz)) < 0) n2 = -n2;
    v[i].bx = b2.x, v[i].by = b2.y, v[i].bz = b2.z;
    v[i].n2x = n2.x, v[i].n2y = n2.y, v[i].n2z = n2.z;
  }
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const d3dx::Vector3 p = V(v[i].x, v[i].y, v[i].z);
    d3dx::Vector3 t, b, n;
    auto near = [&](uint32_t j) {
      const d3dx::Vector3 d = V(v[j].x, v[j].y, v[j].z) - p;
      return d3dx::Vec3Dot(d, d) < 1e-8f;
    };
    for (uint32_t j = i; j < vertexCount; ++j) {
      if (j != i && !near(j)) continue;
      t += V(v[j].tx, v[j].ty, v[j].tz), b += V(v[j].bx, v[j].by, v[j].bz), n += V(v[j].n2x, v[j].n2y, v[j].n2z);
    }
    t = d3dx::Vec3Normalize(t), b = d3dx::Vec3Normalize(b), n = d3dx::Vec3Normalize(n);
    for (uint32_t j = i; j < vertexCount; ++j) {
      if (j != i && !near(j)) continue;
      v[j].tx = t.x, v[j].ty = t.y, v[j].tz = t.z;
      v[j].bx = b.x, v[j].by = b.y, v[j].bz = b.z;
      v[j].n2x = n.x, v[j].n2y = n.y, v[j].n2z = n.z;
    }
  }
}
