#pragma once
#include <cstdint>

// The render states a drawing operation asks for, by kind number: blend
// 0 alpha, 1 additive, 2 invert, 3 multiply, other off; Z 0 off, 1 test
// and write, 2 test only, 3 write only; cull 0 none, 1 counter-clockwise,
// 2 clockwise; fill 0 solid, 1 wireframe; fog start and end both 0 is fog
// off; shade 0 Gouraud, 1 flat; mip filter 0 none, 1 linear, 2 point.
struct RenderStateBlock {
  RenderStateBlock() = default;

  int32_t blend = 0;
  int32_t z = 1;
  int32_t cull = 1;
  int32_t fill = 0;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  int32_t shade = 0;
  int32_t reserved = 0;
  int32_t mipFilter = 1;
};

static_assert(sizeof(RenderStateBlock) == 36);
