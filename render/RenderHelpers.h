#pragma once
#include "resources/ResolutionSuffix.h"
// Small vector and matrix helpers of the drawing code. Angles are in units
// of pi (1.0 is half a turn).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3dx/Math.h"
#include "render/Vertexes.h"

namespace d3dx {
class Mesh;
}

inline constexpr float kAnglePi = 3.1415927f;

// The random source of the direction helpers: a real in [0, 1]. By default
// an MT19937 of our own; the engine points it at its effects generator.
void SetDirectionRandom(std::function<double()> source);
double DirectionRandomReal();

void NormalizeInPlace(d3dx::Vector3& v);
d3dx::Vector3& NormalizeScale(d3dx::Vector3& v, float length);
// x, y, z normalised and scaled, w = 1.
d3dx::Vector4& NormalizeScale4(d3dx::Vector4& v, float length);
d3dx::Vector4 ToDirection4(const d3dx::Vector3& v);
// Copies four floats, all negated when `negate` is set.
void CopyVector4(d3dx::Vector4& out, const d3dx::Vector4& in, bool negate);
bool IsZeroVector(const d3dx::Vector3& v);
// Three draws (for z, then y, then x) minus 0.5, normalised and scaled.
d3dx::Vector3& RandomDirection(d3dx::Vector3& out, float length);

void RotateVectorX(d3dx::Vector3& v, float angle);
void RotateVectorY(d3dx::Vector3& v, float angle);
void RotateVectorZ(d3dx::Vector3& v, float angle);
// v transformed as a point by X(a) * Y(b) * Z(c).
void RotateVectorXYZ(d3dx::Vector3& v, float a, float b, float c);
void RotateVectorAxis(d3dx::Vector3& v, const d3dx::Vector3& axis, float angle);
void RotateVector2D(d3dx::Vector2& v, float angle);

// Identity, times the rotations about x, y and z (an angle of exactly 0 is
// skipped), times the translation.
d3dx::Matrix& BuildRotationTranslationMatrix(d3dx::Matrix& out, float ax, float ay, float az, float x, float y,
                                             float z);
// The local frame's rotations and translation, then the parent's.
d3dx::Matrix& BuildNestedTransformMatrix(d3dx::Matrix& out, const d3dx::Vector3& angles,
                                         const d3dx::Vector3& position, const d3dx::Vector3& parentAngles,
                                         const d3dx::Vector3& parentPosition);

// A w x h quad centred on the origin at z 0, in strip order top-left,
// top-right, bottom-left, bottom-right; normals and colours are left.
void SetQuadVertices(Vertex3D* four, float w, float h, float unused, float u0, float v0, float u1, float v1);

// Adjacency with epsilon 2^-23 in a new array of three words per face
// (delete[] by the caller); null for a null mesh.
uint32_t* GenerateMeshAdjacency(const d3dx::Mesh* mesh);
// Tries the flags (when not 0), then vertex cache + attribute sort +
// compaction, attribute sort + compaction, attribute sort alone; the first
// that succeeds ends it. Returns whether one did.
bool OptimizeMesh(d3dx::Mesh* mesh, uint32_t flags);

template <class T>
void DeletePointers(std::vector<T*>& list) {
  for (T* p : list) delete p;
  list.clear();
}

inline uint32_t FloatAsDword(uint32_t bits) { return bits; }
inline uint32_t FloatAsDword(float f) {
  uint32_t u;
  __builtin_memcpy(&u, &f, 4);
  return u;
}

