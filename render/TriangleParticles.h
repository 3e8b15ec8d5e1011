#pragma once
#include <memory>
#include <vector>

#include "core/Object.h"
#include "platform/d3dx/Math.h"

// One spark of the triangle particles.
struct TriangleParticle {
  d3dx::Vector3 position;
  d3dx::Vector3 velocity;
  int32_t life = 0;
  int32_t initialLife = 0;
  float damping = 0.0f;
  float size = 0.0f;
  uint8_t dead = 0;
};

// The one spark system: updated in the scene step, drawn in the glare pass
// and among the late objects.
class CTriangleParticles : public CObject {
 public:
  CTriangleParticles();
  ~CTriangleParticles() override;

  // Deletes every particle (a level change).
  void Clear();
  size_t GetCount() const { return m_Particles.size(); }

  std::vector<std::unique_ptr<TriangleParticle>> m_Particles;
};

// The one instance, created and deleted by the engine object.
extern CTriangleParticles* g_pTriangleParticles;
