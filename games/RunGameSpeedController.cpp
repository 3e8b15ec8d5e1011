/*
 * Bounds a speed; were the limits to cross, the maximum, tested last, would win.
 */
#include "games/RunGameSpeedController.h"

void CRunGameSpeedController::Reset() {
  m_Speed = 0.0f;
  m_Minimum = 0.0f;
  m_Maximum = 0.5f;
}

void CRunGameSpeedController::Clamp() {
  if (m_Speed < m_Minimum) m_Speed = m_Minimum;
  if (m_Speed > m_Maximum) m_Speed = m_Maximum;
}
