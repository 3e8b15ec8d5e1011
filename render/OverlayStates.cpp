/*
 * Prepares the global renderer for flat 2D fills: the render states are applied first, then both
 * shaders are unbound.
 */
#include "render/OverlayStates.h"

#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"

void SetOverlayFillStates() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  RenderStateBlock states;
  states.blend = 0;
  states.z = 0;
  states.mipFilter = 0;
  bc->ApplyRenderState(states);
  bc->SetShaders(nullptr, nullptr);
}
