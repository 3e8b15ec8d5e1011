#pragma once
#include <cstdint>

#include "core/Object.h"

class CTexture;

// The grey puff a bomb leaves: it grows by 1 % a frame, drifts with the
// bomb's velocity and fades out; the engine's temporary objects own it.
class CBombSmoke : public CObject {
 public:
  CBombSmoke();
  ~CBombSmoke() override;

  int32_t Update() override;
  // Alive without a time limit, then ending over 120 frames.
  void Revive() override;
  // Not guarded: the drawing itself skips late frames.
  void Render() override;

  // The alpha and grey level of the puff now; false when it is not drawn.
  bool Shade(float& alpha, float& grey) const;

  CTexture* m_pTexture = nullptr;  // the resource manager's
  float m_Size = 0.0f;
};
