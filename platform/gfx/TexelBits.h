#pragma once
// Whether a texture's every texel, at every level, has all the given bits
// set: `withAlpha` for A8R8G8B8 levels, `withoutAlpha` for X8R8G8B8 ones
// (a level whose bits are 0 is not read). False for a render target or a
// depth surface (their texels live in the driver: reading them would wait
// for its draws), any other format, and a level that cannot be read.
#include <cstdint>

#include "platform/gfx/device.h"

namespace gfx {

bool EveryTexelHas(Texture* texture, uint32_t withAlpha, uint32_t withoutAlpha);

}  // namespace gfx
