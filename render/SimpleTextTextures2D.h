#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "render/SpriteRequest.h"

class CTexture;

// A named 2D text panel: a texture of its own that commands draw text into,
// shown at its full size on the virtual screen and, when asked, in the glare
// buffer.
class CSimpleTextTexture2D : public CObject {
 public:
  CSimpleTextTexture2D();
  ~CSimpleTextTexture2D() override;

  void Draw2D() override;
  // Only with the glare flag set; the glare buffer is square, so x and the
  // width scale by its side over the render width, y and the height by its
  // side over the render height.
  void DrawGlare() override;
  // A new text texture of that size in place of the old one.
  virtual void CreateTexture(int32_t width, int32_t height);

  // The fade while ending, else the colour's alpha.
  float DrawAlpha() const;

  std::string m_Name;
  std::unique_ptr<CTexture> m_pTexture;
  SpriteOptions m_Options;
};

// The named 2D text panels. The frame draws the panels flagged to lie under
// the glare with DrawUnderGlare, right after the scene passes; the overlay
// draws the others with the 2D pass. Panels stay in the list until it is
// cleared, hidden or dead ones too.
class CSimpleTextTextures2D : public CObject {
 public:
  CSimpleTextTextures2D();
  ~CSimpleTextTextures2D() override;

  // A new panel at (x, y, 0) with a texture of width x height (512 for a
  // size of 0).
  CSimpleTextTexture2D* Create(const char* name, float x, float y, int32_t width, int32_t height);
  CSimpleTextTexture2D* Find(const char* name) const;
  void Clear();

  // The 2D draw of the panels whose under-glare flag is set.
  virtual void DrawUnderGlare();
  // The others.
  void Draw2D() override;
  void DrawGlare() override;
  // Age and own update, then every panel's; none is deleted.
  int32_t Update() override;

  const std::vector<CSimpleTextTexture2D*>& Children() const { return m_Children; }

 private:
  std::vector<CSimpleTextTexture2D*> m_Children;
};

// The one instance, created and deleted by the engine object.
extern CSimpleTextTextures2D* g_pSimpleTextTextures2D;
