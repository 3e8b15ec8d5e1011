/*
 * Switches braking on and off through m_State; Kill keeps the stored factor and speed.
 */
#include "core/Brake.h"

CBrake::CBrake() { m_State = OBJECT_DEAD; }

void CBrake::Start(float factor, float targetSpeed) {
  m_Factor = factor;
  m_TargetSpeed = targetSpeed;
  m_State = OBJECT_ALIVE;
}

void CBrake::Kill() { m_State = OBJECT_DEAD; }
