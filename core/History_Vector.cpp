/*
 * Slides a fixed-size window over an object's latest points.
 */
#include "core/History_Vector.h"

void CHistory_Vector::Resize(int32_t n, const d3dx::Vector3* point) {
  m_Points.clear();
  m_Length = n;
  if (n >= 1) m_Points.assign(static_cast<size_t>(n), point ? *point : d3dx::Vector3());
}

void CHistory_Vector::Push(const d3dx::Vector3& point) {
  if (m_Points.empty()) return;
  // With A, B, C held, pushing D leaves B, C, D; GetLastDelta then gives D - C.
  m_Points.pop_front();
  m_Points.push_back(point);
}

bool CHistory_Vector::GetLastDelta(d3dx::Vector3& out) const {
  size_t n = m_Points.size();
  if (n < 2) return false;
  out = m_Points[n - 1] - m_Points[n - 2];
  return true;
}
