/*
 * Counts calls down to the next footstep and alternates two sounds.
 */
#include "games/RunStepSoundController.h"

#include "sound/PlaySound.h"

int32_t CRunStepSoundController::Update() {
  if (m_StepCountdown > 0) --m_StepCountdown;
  // A countdown already at 0 steps at once, so an interval of 0 or 1 steps on every call.
  if (m_StepCountdown == 0) {
    CSound* sound = m_NextFoot == 0 ? m_pRightSound : m_pLeftSound;
    if (sound) PlaySoundEx(sound, GetWorldPosition(), false, true, true);
    m_NextFoot = m_NextFoot == 0 ? 1 : 0;
    m_StepCountdown = m_StepInterval;
  }
  return m_State;
}
