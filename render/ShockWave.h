#pragma once
#include <cstdint>

#include "core/Object.h"

class CTexture;

// An expanding shock ring: a camera-facing additive quad that grows from
// nothing to its size while it fades to black.
class CShockWave : public CObject {
 public:
  CShockWave();
  ~CShockWave() override;

  int32_t Update() override;
  // Its own body without the draw-frame guard; the quad skips late frames.
  void Render() override;
  // The side of the quad now: (1 - t) x size.
  float QuadSide() const;

  CTexture* m_pTexture = nullptr;  // the resource manager's
  float m_Size = 30.0f;
};
