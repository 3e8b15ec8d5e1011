/*
 * Draws one textured square through the fixed-function path and kills itself in the update that
 * finds its age at 1; without a texture it draws nothing.
 */
#include "render/MuzzleFlash.h"

#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"
#include "render/EffectResources.h"
#include "resources/Texture.h"

CMuzzleFlash::CMuzzleFlash() = default;
CMuzzleFlash::~CMuzzleFlash() = default;

void CMuzzleFlash::OnUpdate() {
  CObject::OnUpdate();
  if (m_Age == 1) Kill();
}

void CMuzzleFlash::Draw() {
  if (!m_pTexture) return;
  // The quad comes last, once the states and transform are set.
  if (g_pBitmapControler) g_pBitmapControler->ApplyRenderState(RenderStateBlock());
  SetBillboardTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  UseFixedFunction();
  m_pTexture->DrawQuad3D(1, 2, 1, 0, 0.0f, 0.0f, m_Size, m_Size, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0,
                         0);
}
