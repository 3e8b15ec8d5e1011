#pragma once
#include <cstdint>

#include "core/Object.h"

// The appear effect of a window: it lives one second of frames after its
// revive and kills itself; it draws nothing. Its progress is for the
// window that shows it.
class CWindowLiveEffect : public CObject {
 public:
  CWindowLiveEffect();
  ~CWindowLiveEffect() override;

  // Alive with the life counters cleared, a frame rate of frames left.
  void Revive() override;
  void OnUpdate() override;
  void Draw2D() override {}

  int32_t m_FramesLeft = 0;
  int32_t m_TotalFrames = 0;
  float m_Progress = 0.0f;
};
