#pragma once
#include <cstdint>

#include "core/Object.h"
#include "core/OwnedList.h"
#include "render/LineParticle.h"

// The line particles: falling spark streaks, drawn then updated every
// frame among the late objects; a dead one is deleted by the walk.
class CLineParticles : public CObject {
 public:
  CLineParticles();
  ~CLineParticles() override;

  void OnUpdate() override;
  // Deletes every particle.
  virtual void Clear();
  // The direction jittered within a and b (units of pi) at a length of 0.5,
  // then Create. The two values after the spreads have no effect.
  virtual CLineParticle* Add(const d3dx::Vector3& position, const d3dx::Vector3& direction, float a, float b,
                             float unused1, float unused2, float red, float green, float blue, int32_t life);
  // A particle at the position with that velocity, ending from its first
  // frame over `life` frames (0 kills it at once).
  virtual CLineParticle* Create(const d3dx::Vector3& position, const d3dx::Vector3& velocity, float unused,
                                float red, float green, float blue, int32_t life);

  size_t GetCount() const { return m_Particles.Size(); }
  const OwnedList<CLineParticle>& Particles() const { return m_Particles; }

 private:
  OwnedList<CLineParticle> m_Particles;
};

// The one instance, created and deleted by the engine object.
extern CLineParticles* g_pLineParticles;
