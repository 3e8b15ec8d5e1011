#pragma once
#include <cstdint>

// The render state the panels draw their untextured parts with: the blend
// kind given (0 alpha, 3 multiply, 4 off), the Z kind given (1 test and
// write, 0 off), counter-clockwise culling, solid fill, no fog, Gouraud shading, linear mip
// filter, and no texture. Nothing without a renderer.
void SetPanelRenderState(int32_t blend, int32_t z = 1);
