#include "resources/TextureFont.h"

#include "resources/Texture.h"

CTextureFont::CTextureFont() = default;
CTextureFont::~CTextureFont() = default;

int CTextureFont::Load() { return 0; }

void CTextureFont::Unload() { m_Textures.clear(); }

CTexture* CTextureFont::FindTexture(uint32_t code) const {
  for (CTexture* t : m_Textures) {
    if (t && t->GetFontInfo() && t->GetFontInfo()->Covers(code)) return t;
  }
  return nullptr;
}
