/*
 * Turns a definition file into an ordered list of textures and answers which of them covers a
 * character code. Load resolves each listed name through the resource controller, and FindTexture
 * then scans the pointers it kept. Unload only drops those pointers, since the list owns nothing.
 */
#include "resources/TextureFont.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/StdUtils.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/Texture.h"
#include "resources/TextureFontDefinition.h"

CTextureFont::CTextureFont() = default;
CTextureFont::~CTextureFont() = default;

int CTextureFont::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_TEXTURE_FONT, m_Path.c_str(), m_Root.c_str());
  const std::string label = "CTexrureFont::Load(" + m_Path + ")";
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(label.c_str(), nullptr);
  if (stream.Open() && stream.GetData()) {
    std::vector<std::string> names;
    // The pitch goes straight into the member, so a file without a DefinePitch line leaves the
    // earlier value in place.
    ReadTextureFontDefinition(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()),
                              names, m_Pitch);
    if (names.empty()) log.Report("CTextureFont::Load - No Texture Defined", m_Path.c_str());
    for (const std::string& name : names) {
      CResource* found = g_pResourceController ? g_pResourceController->GetResource(RESOURCE_TEXTURE, name.c_str())
                                               : nullptr;
      // The cast also rejects a resource of another class, so Load adds no null entry.
      if (auto* texture = dynamic_cast<CTexture*>(found)) {
        m_Textures.push_back(texture);
      } else if (g_pResourceController) {
        log.Report("CTextureFont::Load - No Such Texture", (m_Path + ": " + name.substr(0, 64)).c_str());
      }
    }
  }
  log.EndPeriod(label.c_str(), nullptr);
  // Textures from an earlier load count too, so a reload whose file fails to open still returns 1
  // unless Unload came first.
  return m_Textures.empty() ? 0 : 1;
}

void CTextureFont::Unload() { m_Textures.clear(); }

CTexture* CTextureFont::FindTexture(uint32_t code) const {
  for (CTexture* texture : m_Textures) {
    const CFontTextureInfo* info = texture ? texture->GetFontInfo() : nullptr;
    if (info && info->Covers(code)) return texture;
  }
  return nullptr;
}
