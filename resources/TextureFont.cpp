#include "resources/TextureFont.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/StdUtils.h"
#include "foundation/StringToken.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/Texture.h"

CTextureFont::CTextureFont() = default;
CTextureFont::~CTextureFont() = default;

int CTextureFont::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_TEXTURE_FONT, m_Path.c_str(), m_Root.c_str());
  const std::string label = "CTexrureFont::Load(" + m_Path + ")";
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(label.c_str(), nullptr);
  if (stream.Open() && stream.GetData()) {
    StdUtils::CStringToken lines;
    lines.TokenizeBuffer(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()),
                         "\n");
    for (uint32_t i = 0; i < lines.Count(); ++i) {
      StdUtils::CStringToken fields;
      fields.Tokenize(lines.GetString(i).c_str(), ",");
      const std::string keyword = fields.GetString(0);
      if (keyword == "DefineTexture") {
        const char* name = fields.GetValue(1, nullptr);
        if (!name) continue;
        CResource* found = g_pResourceController ? g_pResourceController->GetResource(RESOURCE_TEXTURE, name) : nullptr;
        if (auto* texture = dynamic_cast<CTexture*>(found)) m_Textures.push_back(texture);
      } else if (keyword == "DefinePitch") {
        m_Pitch = fields.GetValueInt(1, 0);
      }
    }
  }
  log.EndPeriod(label.c_str(), nullptr);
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
