/*
 * Fills a fresh state block with the given blend and Z kinds, applies it, then unbinds the
 * texture.
 */
#include "ui/PanelDrawing.h"

#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"

void SetPanelRenderState(int32_t blend, int32_t z) {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return;
  RenderStateBlock block;
  block.blend = blend;
  block.z = z;
  renderer->ApplyRenderState(block);
  renderer->SetTextureStage(-1, nullptr, 1, 1);
}
