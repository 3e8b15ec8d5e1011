#pragma once
// Small helpers shared by the renderer's source files.
#include <cstdint>

#include "render/RenderStateBlock.h"

namespace bitmap_controler {

template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// A render-state block from its fields.
inline RenderStateBlock MakeStates(int32_t blend, int32_t z, int32_t cull, int32_t fill, int32_t shade,
                                   int32_t mipFilter) {
  RenderStateBlock b;
  b.blend = blend;
  b.z = z;
  b.cull = cull;
  b.fill = fill;
  b.fogStart = 0.0f;
  b.fogEnd = 0.0f;
  b.shade = shade;
  b.mipFilter = mipFilter;
  return b;
}

// Blend kinds and Z kinds by name.
inline constexpr int32_t kBlendAlpha = 0, kBlendAdd = 1, kBlendMultiply = 3, kBlendOff = 4;

}  // namespace bitmap_controler
