#pragma once
#include "render/Transition.h"

class CTexture;

// A green noise: solid green while alive, the texture "noise" tinted green
// and jumping every frame while it fades in and out.
class CGreenNoise : public CTransition {
 public:
  CGreenNoise();

  // The plain object update.
  int32_t Update() override;
  void Draw2D() override;

  CTexture* m_pNoise = nullptr;  // a texture resource, not owned; may be null
};
