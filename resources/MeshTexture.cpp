/*
 * Looks up textures by name for materials, first in the mesh's own table and then among the shared
 * resources, and unloads and reloads only the table's own.
 */
#include "resources/MeshTexture.h"

#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

CMeshTexture::CMeshTexture() : m_pDummy(std::make_unique<CTexture>()) {}

CMeshTexture::~CMeshTexture() {
  for (auto& kv : m_Textures) delete kv.second;
}

CTexture* CMeshTexture::GetTexture(const std::string& name) {
  if (name == kDummyName) return m_pDummy.get();
  auto own = m_Textures.find(name);
  if (own != m_Textures.end()) return own->second;
  if (!g_pResourceController) return nullptr;
  // A resource of another class under that name becomes null in the cast.
  return dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, name.c_str()));
}

void CMeshTexture::ReleaseTextures() {
  for (auto& kv : m_Textures) kv.second->Unload();
}

void CMeshTexture::ReloadTextures() {
  for (auto& kv : m_Textures) kv.second->Load();
}
