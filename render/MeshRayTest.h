#pragma once
#include "platform/d3dx/Math.h"

class CMesh;
namespace d3dx {
class Mesh;
}

// Ray tests against the triangles of meshes, as the games use them to find
// the ground under a unit. A ray is an origin and a direction; a hit lies
// at origin + t x direction with t >= 0, so t is the distance along a
// direction of length 1. Triangles count from both sides.

// The t of the ray's hit on the triangle (v0, v1, v2); false when it misses,
// lies behind the origin, or the triangle has no area.
bool IntersectRayTriangle(const d3dx::Vector3& origin, const d3dx::Vector3& direction, const d3dx::Vector3& v0,
                          const d3dx::Vector3& v1, const d3dx::Vector3& v2, float* t);

// The nearest hit on the mesh's faces, each vertex taken through `world`.
// False for a mesh without positions or faces, or no hit.
bool IntersectRayMesh(const d3dx::Mesh& mesh, const d3dx::Matrix& world, const d3dx::Vector3& origin,
                      const d3dx::Vector3& direction, float* t);

// The nearest hit on a mesh resource where it is drawn with `world`: the
// plain mesh, or every mesh of the frame hierarchy under its frame's
// combined matrix (as last posed).
bool IntersectRayMeshResource(const CMesh& mesh, const d3dx::Matrix& world, const d3dx::Vector3& origin,
                              const d3dx::Vector3& direction, float* t);
