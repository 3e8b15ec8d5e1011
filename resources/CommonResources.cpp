/*
 * Looks up a fixed table of resources by kind and name in Bind, so that later reads are plain
 * array accesses. The names, kinds and entries share one index, and the first three getters rely
 * on fixed positions, so reordering must change them all together.
 */
#include "resources/CommonResources.h"

#include <cstring>

#include "resources/ResourceController.h"
#include "resources/StringResource.h"
#include "resources/Texture.h"
#include "resources/TextureFont.h"

const char* const CCommonResources::kNames[kCount] = {
    "uilogin", "font_jp16",    "font_jp32", "uiwindowedge",     "spark",        "ray_nohead", "mousecursor",
    "black",   "white",        "toon",      "lockedmarker_red", "lockedmarker", "circle",     "icon_kelvo",
    "ray",     "number_large", "status",    "flareadd",
};

const int CCommonResources::kKinds[kCount] = {17, 15, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

void CCommonResources::Bind() {
  // Without an owner this also clears earlier bindings.
  for (int i = 0; i < kCount; ++i) m_Entries[i] = m_pOwner ? m_pOwner->GetResource(kKinds[i], kNames[i]) : nullptr;
}

CStringResource* CCommonResources::UILogin() const { return static_cast<CStringResource*>(m_Entries[0]); }
CTextureFont* CCommonResources::FontJp16() const { return static_cast<CTextureFont*>(m_Entries[1]); }
CTextureFont* CCommonResources::FontJp32() const { return static_cast<CTextureFont*>(m_Entries[2]); }

CTexture* CCommonResources::Texture(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < kCount; ++i) {
    // The kind check keeps a font name such as "font_jp16" from being cast to a texture.
    if (kKinds[i] == 0 && std::strcmp(kNames[i], name) == 0) return static_cast<CTexture*>(m_Entries[i]);
  }
  return nullptr;
}
