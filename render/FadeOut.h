#pragma once
#include <memory>
#include <string>

#include "render/Transition.h"

class CTexture;

// A fade-out: the screen covered by a picture centred on it, or by a fill
// colour when there is no picture, with a logo in the bottom-right corner
// when there is one. Both textures are the fade-out's own (a registered
// picture's device texture is shared with a reference of their own).
class CFadeOut : public CTransition {
 public:
  CFadeOut();
  ~CFadeOut() override;

  void Draw2D() override;

  // Loads the texture from a texture name given by a command or a list:
  // the texture resource of that name when there is one (its picture is
  // shared, not read again), else the name as a path inside the resource
  // folders. A name that leaves them (a ".."
  // component, an absolute path or a drive) is refused with a log line and
  // nothing is loaded. False when nothing was loaded.
  static bool LoadPicture(CTexture& texture, const std::string& name);
  // Whether the name stays inside the resource folders.
  static bool IsResourceName(const std::string& name);

  float m_Value = 0.0f;  // stored from the start, not used
  float m_Red = 0.0f;
  float m_Green = 0.0f;
  float m_Blue = 0.0f;
  std::unique_ptr<CTexture> m_pLogo;
  std::unique_ptr<CTexture> m_pPicture;
};
