/*
 * Turns one parsed mesh into flat vertex, index and attribute arrays. The positions are copied
 * first under their own numbers, corners that need another normal get extra vertices at the end,
 * and the polygons are then cut into triangles through the corner-to-vertex table this leaves.
 * Indices from the mesh are used without a check here, so they must already be in range.
 */
#include "platform/d3dx/XFileGeometry.h"

#include <unordered_map>

#include "platform/gfx/device.h"

namespace d3dx {

uint32_t XFileGeometry::Fvf() const {
  uint32_t fvf = gfx::kFvfXyz;
  if (hasNormals) fvf |= gfx::kFvfNormal;
  if (hasColors) fvf |= gfx::kFvfDiffuse;
  if (hasTexCoords) fvf |= gfx::FvfTex(1);
  return fvf;
}

void BuildXFileGeometry(const XMesh& mesh, XFileGeometry& out) {
  out = XFileGeometry();
  const uint32_t count = static_cast<uint32_t>(mesh.positions.size());
  out.hasNormals = mesh.hasNormals;
  // An array whose length differs from the position count is left out, so the copies made below
  // can index it by position number.
  out.hasTexCoords = mesh.hasTexCoords && mesh.texCoords.size() == count;
  out.hasColors = mesh.hasColors && mesh.colors.size() == count;
  out.positions = mesh.positions;
  out.fileVertex.resize(count);
  for (uint32_t v = 0; v < count; ++v) out.fileVertex[v] = v;
  if (out.hasTexCoords) out.texCoords = mesh.texCoords;
  if (out.hasColors) out.colors = mesh.colors;

  // The vertex of each corner.
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  std::vector<uint32_t> cornerVertex(mesh.corners.begin(), mesh.corners.end());
  const bool perCorner = mesh.hasNormals && mesh.normalCorners.size() == mesh.corners.size();
  if (mesh.hasNormals) {
    out.normals.assign(count, Vector3());
    if (!perCorner) {
      for (uint32_t v = 0; v < count && v < mesh.normals.size(); ++v) out.normals[v] = mesh.normals[v];
    } else {
      std::vector<uint32_t> normalOf(count, kNone);
      std::unordered_map<uint64_t, uint32_t> copies;
      for (size_t c = 0; c < mesh.corners.size(); ++c) {
        const uint32_t p = mesh.corners[c];
        const uint32_t n = mesh.normalCorners[c];
        // The first normal met at a position claims the original vertex. If position 2 of 4 is
        // used with normal 5 and later with normal 7, vertex 2 keeps normal 5 and the pair (2, 7)
        // becomes vertex 4, with fileVertex[4] = 2.
        if (normalOf[p] == kNone) normalOf[p] = n;
        if (normalOf[p] == n) continue;
        const uint64_t key = (static_cast<uint64_t>(p) << 32) | n;
        auto it = copies.find(key);
        if (it == copies.end()) {
          const uint32_t v = static_cast<uint32_t>(out.positions.size());
          it = copies.emplace(key, v).first;
          out.positions.push_back(mesh.positions[p]);
          out.normals.push_back(mesh.normals[n]);
          out.fileVertex.push_back(p);
          if (out.hasTexCoords) out.texCoords.push_back(mesh.texCoords[p]);
          if (out.hasColors) out.colors.push_back(mesh.colors[p]);
        }
        cornerVertex[c] = it->second;
      }
      for (uint32_t v = 0; v < count; ++v)
        if (normalOf[v] != kNone) out.normals[v] = mesh.normals[normalOf[v]];
    }
  }

  // Polygons as fans around their first corner.
  const uint32_t faces = mesh.FaceCount();
  size_t triangles = 0;
  // Relies on at least three corners per face; with fewer, the unsigned subtraction would wrap
  // round.
  for (uint32_t f = 0; f < faces; ++f) triangles += mesh.CornerCount(f) - 2;
  out.indices.reserve(triangles * 3);
  out.attributes.reserve(triangles);
  for (uint32_t f = 0; f < faces; ++f) {
    const uint32_t first = mesh.faceStarts[f];
    const uint32_t n = mesh.CornerCount(f);
    const uint32_t material = f < mesh.faceMaterials.size() ? mesh.faceMaterials[f] : 0;
    // A face with corners a, b, c, d gives the triangles (a, b, c) and (a, c, d), both with the
    // face's material.
    for (uint32_t i = 1; i + 1 < n; ++i) {
      out.indices.push_back(cornerVertex[first]);
      out.indices.push_back(cornerVertex[first + i]);
      out.indices.push_back(cornerVertex[first + i + 1]);
      out.attributes.push_back(material);
    }
  }
}

}  // namespace d3dx
