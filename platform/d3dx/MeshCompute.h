#pragma once
// Per-vertex quantities computed from a mesh's faces, and bounding volumes
// of strided positions.
#include <cstdint>

#include "platform/d3dx/Math.h"
#include "platform/d3dx/Mesh.h"

namespace d3dx {

// No binormal is written when the binormal index is this.
inline constexpr uint32_t kNoBinormal = 0xFFFFFFFFu;

// Normal (usage index 0) of every vertex: the normalised sum of the normals
// of the faces that use it, each weighted by the angle of the face at that
// vertex. Faces share a vertex only by its number (the adjacency is not
// read), so vertices split for hard edges keep them. A vertex no face uses
// gets the zero vector.
gfx::Result ComputeNormals(Mesh* mesh, const uint32_t* adjacency);

// Tangent (usage index `tangentIndex`) and binormal (`binormalIndex`) of
// every vertex from the texture coordinates of set `texStage`: the
// directions of growing u and v summed over the faces of the vertex, made
// orthogonal to the normal (and the binormal to the tangent) and
// normalised. Texture wrapping and the adjacency are not read. Fails when
// the layout lacks the texture coordinates or the tangent.
gfx::Result ComputeTangent(Mesh* mesh, uint32_t texStage, uint32_t tangentIndex, uint32_t binormalIndex,
                           bool wrap, const uint32_t* adjacency);

// The smallest box around `count` positions `stride` bytes apart.
gfx::Result ComputeBoundingBox(const Vector3* first, uint32_t count, uint32_t stride, Vector3* min, Vector3* max);
// A sphere around them: the centre is their average, the radius the
// largest distance from it.
gfx::Result ComputeBoundingSphere(const Vector3* first, uint32_t count, uint32_t stride, Vector3* centre,
                                  float* radius);

}  // namespace d3dx
