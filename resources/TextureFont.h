#pragma once
#include <cstdint>
#include <vector>

#include "resources/Resource.h"

class CTexture;

// The texture font resource (kind 15): the "font_" textures that hold the
// glyphs of one bitmap font, in the order they are searched, and a pitch.
// The textures belong to the resource manager.
class CTextureFont : public CResource {
 public:
  CTextureFont();
  ~CTextureFont() override;

  // Reads the definition file and appends its textures (a second load
  // appends them again); 1 when the list then holds a texture.
  int Load() override;
  // Empties the list; the pitch stays.
  void Unload() override;

  // The first texture of the list whose glyph table covers the code (its
  // low 16 bits), or null.
  CTexture* FindTexture(uint32_t code) const;

  const std::vector<CTexture*>& GetTextures() const { return m_Textures; }
  int32_t GetPitch() const { return m_Pitch; }

  std::vector<CTexture*> m_Textures;
  int32_t m_Pitch = 0;
};
