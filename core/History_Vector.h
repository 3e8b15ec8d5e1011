#pragma once
#include <cstdint>
#include <deque>

#include "platform/d3dx/Math.h"

// The position history of an object: a window of a fixed number of points,
// oldest first. Push drops the oldest point and appends the newest, so the
// window never grows after Resize.
class CHistory_Vector {
 public:
  CHistory_Vector() = default;
  virtual ~CHistory_Vector() = default;

  // Drops every point, stores n as the length and, for n >= 1, fills the
  // window with n copies of the point ((0, 0, 0) without one).
  void Resize(int32_t n, const d3dx::Vector3* point);
  // With no points nothing happens.
  void Push(const d3dx::Vector3& point);
  // Newest point minus the one before it; false (output unchanged) with
  // fewer than two points.
  bool GetLastDelta(d3dx::Vector3& out) const;

  int32_t m_Length = 0;
  std::deque<d3dx::Vector3> m_Points;
  int32_t m_Reserved[3] = {0, 0, 0};
};
