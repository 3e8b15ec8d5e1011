#pragma once
#include <cstdint>

#include "platform/d3dx/Math.h"

// One running change of a three-float quantity from its value at the start
// to a goal along a cubic Hermite curve, one step per frame.
struct ObjectTween {
  // The curve of a tween; only Hermite exists.
  enum : int32_t { KIND_HERMITE = 0 };

  int32_t m_Kind = KIND_HERMITE;
  uint8_t m_Active = 0;
  d3dx::Vector3 m_Start;
  d3dx::Vector3 m_Goal;
  d3dx::Vector3 m_Tangent1;
  d3dx::Vector3 m_Tangent2;
  d3dx::Vector3 m_Control[4];  // not read by any operation
  float m_Rate = 0.0f;          // 1 / frames
  float m_T = 0.0f;             // 0 at the start, 1 at the goal

  // Nothing happens when start and goal are equal: the record keeps its
  // contents and a running tween goes on.
  void Start(const d3dx::Vector3& start, const d3dx::Vector3& goal, const d3dx::Vector3& tangent1,
             const d3dx::Vector3& tangent2, float rate);
  // One frame: t + rate. True in the call that reaches the goal (t = 1; the
  // tween stops). The sum is compared unrounded and stored as a float.
  bool Advance();
  void Reset();
  // Copies start, goal, tangents, rate, t and the active flag.
  void CopyTo(ObjectTween& other) const;

  bool IsActive() const { return m_Active != 0; }
  void Stop() { m_Active = 0; }
  // The value at the current t, with the record's tangents.
  d3dx::Vector3 Value() const;
  // The value at the current t with zero tangents.
  d3dx::Vector3 FlatValue() const;
};

// The rate of a tween of n frames, 1 / n in single precision. Counts of 0
// or less give 1, so such a tween ends with its first step.
float TweenRate(int32_t frames);
