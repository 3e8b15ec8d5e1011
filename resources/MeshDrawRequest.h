#pragma once
#include <cstdint>

class CTexture;

// One draw of a mesh: the draw mode that picks shaders, constants, texture
// stages and states, and the values the mode reads.
struct MeshDrawRequest {
  int32_t mode = 0;           // 0..21
  float distance = 0.0f;      // the caller's camera distance; not read
  float alpha = 1.0f;         // colour scale while blending, alpha of the wire colour
  CTexture* texture = nullptr;  // not read
  float color[4] = {1, 1, 1, 1};
  int32_t blend = 4;          // renderer blend kinds: 0 alpha, 1 add, 2 invert, 3 multiply, else off
  int32_t z = 1;              // 0 off, 1 test and write, 2 test only, 3 write only
  int32_t cull = 1;           // 0 none, 1 counter-clockwise, 2 clockwise
  float fogStart = 0.0f;      // both 0: fog off
  float fogEnd = 0.0f;
  double time = 0.0;          // track position of a hierarchy mesh
  const float* cullPosition = nullptr;  // x, y, z; null: no culling
  int32_t address = 0;        // 0 wrap, 1 clamp, 2 border
  float environmentRatio = 0.0f;
  int32_t extra1 = 3;         // not read
  int32_t extra2 = 0;         // not read
  float constantScale = 1.0f;  // spread into vertex constant 47
  // Bit m: a plain mesh's material m (below 32) is not given to the device,
  // its constants and textures set as for its draw.
  uint32_t skippedMaterials = 0;
};
