#pragma once
#include <cstdint>

#include "core/Object.h"

// A full-screen flash: two colour-bias pulses of 6 frames, on its first
// update and at half its length.
class CFlashEffect : public CObject {
 public:
  CFlashEffect();
  ~CFlashEffect() override;

  void OnUpdate() override;
  void Reset() override;
  // Ending over n + 1 frames.
  virtual void Start(int32_t n);

  int32_t m_Length = 0;
  int32_t m_Half = 0;
};
