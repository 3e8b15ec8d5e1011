#include "render/GreenNoise.h"

#include "foundation/Random.h"
#include "render/BitmapControler.h"
#include "render/OverlayStates.h"
#include "render/RenderContext.h"
#include "render/RenderStateBlock.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

CGreenNoise::CGreenNoise() {
  if (g_pResourceController)
    m_pNoise = dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, "noise"));
}

int32_t CGreenNoise::Update() { return CObject::Update(); }

void CGreenNoise::Draw2D() {
  const float opacity = Opacity();
  // Both draws are taken every frame, drawn or not, so the noise jumps.
  const float u = static_cast<float>(EngineRandom.GetReal());
  const float v = static_cast<float>(EngineRandom.GetReal());
  CBitmapControler* bc = g_pBitmapControler;
  const CRenderContext* rc = g_pRenderContext;
  if (opacity == 0.0f || !bc || !rc) return;
  if (m_State == OBJECT_ALIVE) {
    SetOverlayFillStates();
    // The whole screen: the virtual size maps onto the render area.
    bc->FillRect(0, 0, rc->m_VirtualWidth, rc->m_VirtualHeight, 1.0f, 0.0f, 1.0f, 0.0f);
    return;
  }
  if (!m_pNoise || !m_pNoise->GetTexture()) return;
  RenderStateBlock states;  // alpha blend, depth test and write, cull, solid, no fog, Gouraud, linear mips
  bc->ApplyRenderState(states);
  bc->SetShaders(nullptr, nullptr);
  m_pNoise->DrawScreenRect(0, 0, rc->m_RenderWidth, rc->m_RenderHeight, opacity, 0.0f, 1.0f, 0.0f, u, v, u + 0.8f,
                           v + 0.6f, 1, 0);
}
