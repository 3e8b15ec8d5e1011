/*
 * Draws a mesh that fades while the object is ending. Start places and aims it, stores the size,
 * starts the ending and looks up the mesh; Draw then hands the size to the vertex shader and the
 * ending share to the mesh as its alpha. With no mesh found, Draw does nothing.
 */
#include "render/ReflectedWaveEffect.h"

#include "render/EffectResources.h"
#include "render/RenderContext.h"
#include "resources/Mesh.h"

CReflectedWaveEffect::CReflectedWaveEffect() = default;
CReflectedWaveEffect::~CReflectedWaveEffect() = default;

void CReflectedWaveEffect::Reset() {
  m_Size = 0.0f;
  m_pMesh = nullptr;
}

void CReflectedWaveEffect::Start(const d3dx::Vector3& position, const d3dx::Vector3& direction, float size,
                                 int32_t frames) {
  MoveTo(position, 0);
  SetTarget(direction, 0);
  m_Size = size;
  End(frames, 0);
  m_pMesh = FindEffectMesh("reflected_sphere");
}

void CReflectedWaveEffect::Draw() {
  if (!m_pMesh) return;
  if (g_pRenderContext && g_pRenderContext->m_pDevice) {
    // Register 47 must hold the size before the mesh is drawn below.
    const float c[4] = {m_Size, m_Size, m_Size, 1.0f};
    g_pRenderContext->m_pDevice->SetVertexShaderConstantF(47, c, 1);
  }
  SetWorldTransform();
  const float alpha = EndingShare();
  // Added over the scene, depth tested without writing, so it shows as a
  // glowing shell and hides nothing behind it.
  m_pMesh->Draw(14, 0.0f, alpha, nullptr, 1, 1, 2, 0.0f, 0.0f, 0.0, &GetWorldPosition()->x, 0, 0.0f, 0, 0, m_Size);
}
