#pragma once
// A mesh of a .x file as drawable arrays: one vertex per distinct pair of
// position and normal (the file gives normals per face corner, so a
// position with two normals becomes two vertices; the first use keeps the
// file's vertex number and the others are appended), polygons fanned into
// triangles, and the material of each triangle.
#include <cstdint>
#include <vector>

#include "platform/d3dx/Math.h"
#include "platform/d3dx/XFileData.h"

namespace d3dx {

struct XFileGeometry {
  bool hasNormals = false;
  bool hasTexCoords = false;
  bool hasColors = false;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;      // when hasNormals
  std::vector<Vector2> texCoords;    // when hasTexCoords
  std::vector<uint32_t> colors;      // when hasColors
  std::vector<uint32_t> fileVertex;  // the file's vertex number of each vertex
  std::vector<uint32_t> indices;     // three per triangle
  std::vector<uint32_t> attributes;  // the material of each triangle

  uint32_t VertexCount() const { return static_cast<uint32_t>(positions.size()); }
  uint32_t TriangleCount() const { return static_cast<uint32_t>(attributes.size()); }
  // The format code of the vertices: position, then normal, diffuse colour
  // and one texture pair where the mesh has them.
  uint32_t Fvf() const;
};

void BuildXFileGeometry(const XMesh& mesh, XFileGeometry& out);

}  // namespace d3dx
