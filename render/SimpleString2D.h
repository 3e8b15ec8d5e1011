#pragma once
#include <cstdint>
#include <string>

#include "core/Object.h"

class CSound;

// A coloured string at a screen position, drawn with a bitmap font: it may
// wait, shows, lives and fades, and may drift with a velocity. Its sound
// plays each time it appears.
class CSimpleString2D : public CObject {
 public:
  CSimpleString2D();

  // Alive without a time limit; the appearance sound, when there is one,
  // played once (non-positional, kept).
  void Revive() override;
  // The (empty) guarded body, then the text at the phase's alpha: fading in
  // over the delay only with the fade-in flag, full while alive, fading
  // out while ending. Alignment 0 left, 1 right; any other value lives but
  // never draws.
  void Render() override;

  // The alpha of this frame; 0 draws nothing.
  float Alpha() const;

  uint8_t m_FadeIn = 1;
  int32_t m_Font = 0;
  int32_t m_Alignment = 0;
  std::string m_Text;
  float m_Red = 1.0f;
  float m_Green = 1.0f;
  float m_Blue = 1.0f;
  CSound* m_pSound = nullptr;  // a sound resource, not owned
};
