/*
 * Lookups and device state shared by the effects; each function first checks the global object it
 * works through, and without it returns null or leaves the device untouched.
 */
#include "render/EffectResources.h"

#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

CTexture* FindEffectTexture(const char* name) {
  if (!g_pResourceController) return nullptr;
  // The cast also turns a resource of another class into null, so callers need one check.
  return dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, name));
}

CMesh* FindEffectMesh(const char* name) {
  if (!g_pResourceController) return nullptr;
  return dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, name));
}

void SetUnitVertexScale() {
  if (!g_pRenderContext || !g_pRenderContext->m_pDevice) return;
  const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  g_pRenderContext->m_pDevice->SetVertexShaderConstantF(47, one, 1);
}

void UseFixedFunction() {
  if (g_pBitmapControler) g_pBitmapControler->SetShaders(nullptr, nullptr);
}
