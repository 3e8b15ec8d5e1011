#pragma once
#include <cstddef>
#include <vector>

#include "core/Object.h"

// One falling spark streak: it starts with a velocity, falls under the
// particles' gravity, fades out over its whole life and is drawn as a thin
// camera-facing beam from its last recorded position to its current one.
class CLineParticle : public CObject {
 public:
  // The trail holds the most recent positions only; drawing reads the last.
  static constexpr size_t kTrailLength = 8;

  CLineParticle();
  ~CLineParticle() override;

  void OnUpdate() override;
  void Draw() override;
  virtual void ClearTrail();

  std::vector<d3dx::Vector3> m_Trail;  // oldest first
  float m_Red = 1.0f, m_Green = 1.0f, m_Blue = 1.0f, m_Fourth = 1.0f;
};
