#pragma once
// A mesh as plain arrays (vertices in a declared layout, three indices and
// one attribute per face), and the conversions the renderer makes of
// meshes: cloning into the engine's vertex layouts, normals, adjacency and
// the in-place optimisation.
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

// Optimisation flags.
inline constexpr uint32_t kMeshOptCompact = 0x01000000;
inline constexpr uint32_t kMeshOptAttrSort = 0x02000000;
inline constexpr uint32_t kMeshOptVertexCache = 0x04000000;
inline constexpr uint32_t kMeshOptStripReorder = 0x08000000;

struct MeshGeometry {
  uint32_t fvf = 0;                              // 0 when only the declaration describes the layout
  std::vector<gfx::VertexElement> declaration;  // ends with gfx::kDeclEnd
  uint32_t stride = 0;
  std::vector<uint8_t> vertices;
  std::vector<uint32_t> indices;     // three per face
  std::vector<uint32_t> attributes;  // one per face

  uint32_t VertexCount() const { return stride ? static_cast<uint32_t>(vertices.size() / stride) : 0; }
  uint32_t FaceCount() const { return static_cast<uint32_t>(indices.size() / 3); }
  // Byte offset of an element in a vertex, or -1 when the layout has none.
  int32_t OffsetOf(gfx::DeclUsage usage, uint8_t index) const;
  // Sets the layout from a format code.
  bool SetFormat(uint32_t fvf);
  // Sets the layout from a declaration (fvf 0).
  void SetDeclaration(const gfx::VertexElement* elements);
};

// Clones `source` into `out` in the tangent layout (TangentVertex) when
// `tangentLayout` is set, else in format code 338 (Vertex3D); elements the
// source lacks are zero. False for a source without positions.
bool CloneMeshGeometry(const MeshGeometry& source, bool tangentLayout, MeshGeometry& out);
// Recomputes the normals (usage index 0) as the normalised sum of the
// area-weighted normals of the faces around each vertex.
void ComputeMeshNormals(MeshGeometry& mesh);
// Three words per face: the neighbouring face across each edge, 0xFFFFFFFF
// for none; vertices closer than `epsilon` on every axis count as one.
std::vector<uint32_t> ComputeMeshAdjacency(const MeshGeometry& mesh, float epsilon);
// Optimises in place by the flags (attribute sort, compaction; the vertex
// cache order is the attribute order). False for an empty or broken mesh.
bool OptimizeMeshInPlace(MeshGeometry& mesh, uint32_t flags);
