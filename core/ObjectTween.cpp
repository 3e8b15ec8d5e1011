/*
 * Runs a tween in two halves: Advance moves t and decides when it ends, while Value and FlatValue
 * compute the point for the current t and change nothing. A caller therefore advances first and
 * reads afterwards. The record stays readable once inactive, so the last read still gives the
 * goal.
 */
#include "core/ObjectTween.h"

void ObjectTween::Start(const d3dx::Vector3& start, const d3dx::Vector3& goal, const d3dx::Vector3& tangent1,
                        const d3dx::Vector3& tangent2, float rate) {
  if (start == goal) return;
  m_Kind = KIND_HERMITE;
  m_Start = start;
  m_Goal = goal;
  m_Tangent1 = tangent1;
  m_Tangent2 = tangent2;
  m_Rate = rate;
  m_T = 0.0f;
  m_Active = 1;
}

bool ObjectTween::Advance() {
  if (!m_Active) return false;
  // The sum of two floats is exact in double; comparing it before rounding
  // decides whether a count ends on its n-th or (n + 1)-th step.
  double sum = static_cast<double>(m_T) + static_cast<double>(m_Rate);
  // With 3 frames the rate rounds up to 0.33333334, so the third sum just passes 1 and the tween
  // ends there; t is then set to exactly 1.
  if (sum >= 1.0) {
    m_T = 1.0f;
    m_Active = 0;
    return true;
  }
  m_T = static_cast<float>(sum);
  return false;
}

void ObjectTween::Reset() {
  m_Active = 0;
  m_T = 0.0f;
  m_Rate = 0.0f;
  m_Kind = KIND_HERMITE;
}

void ObjectTween::CopyTo(ObjectTween& other) const {
  other.m_Start = m_Start;
  other.m_Goal = m_Goal;
  other.m_Tangent1 = m_Tangent1;
  other.m_Tangent2 = m_Tangent2;
  other.m_Rate = m_Rate;
  other.m_T = m_T;
  other.m_Active = m_Active;
}

d3dx::Vector3 ObjectTween::Value() const { return d3dx::Vec3Hermite(m_Start, m_Tangent1, m_Goal, m_Tangent2, m_T); }

d3dx::Vector3 ObjectTween::FlatValue() const {
  return d3dx::Vec3Hermite(m_Start, d3dx::Vector3(), m_Goal, d3dx::Vector3(), m_T);
}

float TweenRate(int32_t frames) {
  if (frames <= 0) return 1.0f;
  return 1.0f / static_cast<float>(frames);
}
