#pragma once
#include <cstdint>

// One vertex of the engine's 36-byte layout (position, normal, ARGB diffuse,
// one texture coordinate pair).
struct StripQuadVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t diffuse = 0;
  float u = 0, v = 0;
};
static_assert(sizeof(StripQuadVertex) == 36, "the 36-byte vertex layout");

inline constexpr int kStripQuadGroups = 5;
inline constexpr int kStripQuadFrames = 8;

// The quad of a group and frame, centred on the origin at z = 0 in strip
// order (top-left, top-right, bottom-left, bottom-right): frame i shows the
// vertical strip u from i / 8 to (i + 1) / 8 of a texture. Sizes by group:
// 0.25 x 0.25, 0.4 x 0.4, 0.8 x 0.8, 0.175 x 0.35, 0.4 x 0.3. False (nothing
// written) for a group or frame out of range.
bool GetStripQuadVertices(int group, int frame, StripQuadVertex (&out)[4]);
