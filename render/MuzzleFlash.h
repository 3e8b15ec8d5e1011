#pragma once
#include "core/Object.h"

class CTexture;

// A muzzle flash: a camera-facing additive square shown for one frame.
class CMuzzleFlash : public CObject {
 public:
  CMuzzleFlash();
  ~CMuzzleFlash() override;

  // Kills it at the age of 1.
  void OnUpdate() override;
  void Draw() override;

  CTexture* m_pTexture = nullptr;  // the resource manager's
  float m_Size = 0.0f;
};
