#pragma once
// The vertex records the engine builds itself, with their byte layouts and
// the format codes handed to the device.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/device.h"

// Lit 3D vertex: position, normal, diffuse, one texture pair (36 bytes).
struct Vertex3D {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float u, v;
};

// Trail vertex: position, diffuse, specular, one texture pair (28 bytes).
struct LineVertex {
  float x, y, z;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};

// Pre-transformed vertex: screen x, y, depth z, reciprocal w, diffuse and
// four texture pairs (52 bytes).
struct TLVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u0, v0, u1, v1, u2, v2, u3, v3;
};

// The renderer's sprite, outline and full-screen quad vertex: TLVertex with
// a specular word after the diffuse one (56 bytes).
struct QuadVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float u0, v0, u1, v1, u2, v2, u3, v3;
};

// The tangent-space mesh vertex of the engine's vertex declaration
// (80 bytes).
struct TangentVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float u0, v0;
  float u1, v1;
  float tx, ty, tz;
  float bx, by, bz;
  float n2x, n2y, n2z;
};

static_assert(sizeof(Vertex3D) == 36 && offsetof(Vertex3D, diffuse) == 24 && offsetof(Vertex3D, u) == 28);
static_assert(sizeof(LineVertex) == 28 && offsetof(LineVertex, specular) == 16 && offsetof(LineVertex, u) == 20);
static_assert(sizeof(TLVertex) == 52 && offsetof(TLVertex, diffuse) == 16 && offsetof(TLVertex, u3) == 44);
static_assert(sizeof(QuadVertex) == 56 && offsetof(QuadVertex, specular) == 20 && offsetof(QuadVertex, u0) == 24 &&
              offsetof(QuadVertex, u3) == 48);
static_assert(sizeof(TangentVertex) == 80 && offsetof(TangentVertex, u1) == 36 && offsetof(TangentVertex, tx) == 44 &&
              offsetof(TangentVertex, bx) == 56 && offsetof(TangentVertex, n2x) == 68);

inline constexpr uint32_t kFVF_Vertex3D = gfx::kFvfVertex3D;      // 338
inline constexpr uint32_t kFVF_LineVertex = gfx::kFvfLineVertex;  // 450
inline constexpr uint32_t kFVF_TLVertex = gfx::kFvfTLVertex;      // 0x444
inline constexpr uint32_t kFVF_QuadVertex = gfx::kFvfQuadVertex;  // 0x4C4

// The elements of TangentVertexDeclaration and TLVertexDeclaration, each
// ending with the end marker.
extern const gfx::VertexElement kTangentVertexElements[9];
extern const gfx::VertexElement kTLVertexElements[7];

// A colour channel packed by rounding: 255 for c >= 1, truncate(c * 255 +
// 0.5) for 0 < c < 1, 0 otherwise (NaN included).
uint8_t PackChannelRounded(float c);
// 0xAARRGGBB from red, green, blue, alpha with that rounding.
uint32_t PackColorRounded(float r, float g, float b, float a);

// Fills the position, rhw, diffuse and the first three texture pairs of a
// quad vertex; the specular word and the fourth pair keep what they held.
QuadVertex* InitQuadVertex(QuadVertex* out, int32_t x, int32_t y, int32_t z, float rhw, uint32_t diffuse, float u0,
                           float v0, float u1, float v1, float u2, float v2);
