/*
 * Looks up a window skin by name on each call and draws it if found.
 */
#include "ui/WindowSkins.h"

#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

CTexture* FindSkin(const char* name) {
  if (!g_pResourceController) return nullptr;
  // The cast gives null both for a null resource and for one that is not a texture.
  return dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, name));
}

void DrawSkin(const char* name, int32_t x, int32_t y, float alpha) {
  if (CTexture* skin = FindSkin(name)) skin->Draw2DAt(x, y, alpha, 1.0f, 1.0f, 1.0f);
}
