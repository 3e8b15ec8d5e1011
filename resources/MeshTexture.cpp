#include "resources/MeshTexture.h"

#include "resources/Texture.h"

CMeshTexture::CMeshTexture() = default;

CMeshTexture::~CMeshTexture() {
  for (auto& kv : m_Textures) delete kv.second;
}

void CMeshTexture::ReleaseTextures() {
  for (auto& kv : m_Textures) kv.second->Unload();
}

void CMeshTexture::ReloadTextures() {
  for (auto& kv : m_Textures) kv.second->Load();
}
