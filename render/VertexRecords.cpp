/*
 * Describes two vertex layouts to the device and provides helpers that fill vertices and pack
 * colours. The element tables repeat the byte offsets of TangentVertex and TLVertex, so a change
 * to either struct has to be made here as well.
 */
#include "render/VertexRecords.h"

using gfx::DeclType;
using gfx::DeclUsage;

// The second number of each row is the byte offset: u1 sits at 36 and tx at 44, as the
// static_asserts in the header check. The n2 vector goes out as normal 1.
const gfx::VertexElement kTangentVertexElements[9] = {
    {0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, 0, DeclUsage::Normal, 0},
    {0, 24, DeclType::Color, 0, DeclUsage::Color, 0},
    {0, 28, DeclType::Float2, 0, DeclUsage::TexCoord, 0},
    {0, 36, DeclType::Float2, 0, DeclUsage::TexCoord, 1},
    {0, 44, DeclType::Float3, 0, DeclUsage::Tangent, 0},
    {0, 56, DeclType::Float3, 0, DeclUsage::Binormal, 0},
    {0, 68, DeclType::Float3, 0, DeclUsage::Normal, 1},
    gfx::kDeclEnd,
};

// PositionT marks positions already in screen space, which skip the vertex transform.
const gfx::VertexElement kTLVertexElements[7] = {
    {0, 0, DeclType::Float4, 0, DeclUsage::PositionT, 0},
    {0, 16, DeclType::Color, 0, DeclUsage::Color, 0},
    {0, 20, DeclType::Float2, 0, DeclUsage::TexCoord, 0},
    {0, 28, DeclType::Float2, 0, DeclUsage::TexCoord, 1},
    {0, 36, DeclType::Float2, 0, DeclUsage::TexCoord, 2},
    {0, 44, DeclType::Float2, 0, DeclUsage::TexCoord, 3},
    gfx::kDeclEnd,
};

uint8_t PackChannelRounded(float c) {
  // Tested first so that large values never reach the cast, where they would not fit a byte.
  if (c >= 1.0f) return 255;
  if (c > 0.0f) return static_cast<uint8_t>(c * 255.0f + 0.5f);
  return 0;
}

// Red 1, green 0.5, blue 0, alpha 1 give 0xFFFF8000. The channels are widened first because a byte
// promotes to signed int, which 255 << 24 would overflow.
uint32_t PackColorRounded(float r, float g, float b, float a) {
  return (static_cast<uint32_t>(PackChannelRounded(a)) << 24) | (static_cast<uint32_t>(PackChannelRounded(r)) << 16) |
         (static_cast<uint32_t>(PackChannelRounded(g)) << 8) | PackChannelRounded(b);
}

QuadVertex* InitQuadVertex(QuadVertex* out, int32_t x, int32_t y, int32_t z, float rhw, uint32_t diffuse, float u0,
                           float v0, float u1, float v1, float u2, float v2) {
  out->x = static_cast<float>(x);
  out->y = static_cast<float>(y);
  out->z = static_cast<float>(z);
  out->rhw = rhw;
  out->diffuse = diffuse;
  out->u0 = u0;
  out->v0 = v0;
  out->u1 = u1;
  out->v1 = v1;
  out->u2 = u2;
  out->v2 = v2;
  return out;
}
