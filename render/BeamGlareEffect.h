#pragma once
#include <cstdint>

#include "render/SimpleMesh.h"

// A glowing beam: the mesh "beam" from a point along a direction, drawn in
// the glare pass with the fading glare kind, that bursts into 24 sparks
// along its length when it dies.
class CBeamGlareEffect : public CSimpleMesh {
 public:
  static constexpr int kBurstPoints = 24;

  CBeamGlareEffect();
  ~CBeamGlareEffect() override;

  // Dead; with the burst flag, the sparks along the beam.
  void Kill() override;
  virtual void Start(const d3dx::Vector3& position, const d3dx::Vector3& direction, float glareScale,
                     int32_t frames);

  uint8_t m_Burst = 1;
};
