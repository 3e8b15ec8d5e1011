/*
 * Resets and fills a level-change request; only a position raises m_Placement, so a target given
 * alone leaves the flag as it was.
 */
#include "core/ChangeLevelParameters.h"

void CChangeLevelParameters::Reset() {
  m_Position = d3dx::Vector3(0.0f, 0.0f, 0.0f);
  m_Target = d3dx::Vector3(0.0f, 0.0f, 1.0f);
  m_Placement = 0;
  m_FadeTime = 0.0f;
  m_Vector3 = d3dx::Vector3(0.0f, 0.0f, 0.0f);
}

void CChangeLevelParameters::SetPlacement(const d3dx::Vector3* position, const d3dx::Vector3* target) {
  if (position) {
    m_Position = *position;
    m_Placement = 1;
  }
  if (target) m_Target = *target;
}
