#pragma once
#include <cstdint>

#include "core/Object.h"

class CSound;

// The runner's footsteps: a right and a left sound taking turns, one every
// step interval. The run game updates it only while the runner runs, and
// shortens the interval as the runner gets faster.
class CRunStepSoundController : public CObject {
 public:
  CRunStepSoundController() = default;
  ~CRunStepSoundController() override = default;

  // Not the scene object's update: only the step countdown. When it runs
  // out, the next foot's sound plays (nothing for a missing one), the feet
  // swap and the countdown starts again at the interval. Returns the state.
  int32_t Update() override;

  CSound* m_pLeftSound = nullptr;   // the resource manager's
  CSound* m_pRightSound = nullptr;  // the resource manager's
  int32_t m_StepCountdown = 0;
  int32_t m_StepInterval = 0;
  uint8_t m_NextFoot = 0;  // 0 the right sound is next, 1 the left one
};
