#pragma once
#include <deque>

#include "core/Object.h"

// The particle effect list: effect objects kept in a double-ended queue,
// updated and drawn among the late objects. Nothing adds to it yet.
class CParticleEffects : public CObject {
 public:
  CParticleEffects();
  ~CParticleEffects() override;

  // Renders every object in order.
  void Draw() override;
  // Updates every object; those dead afterwards are erased and deleted.
  void OnUpdate() override;

  // Takes ownership; null is ignored.
  void Add(CObject* object);
  void Clear();
  size_t GetCount() const { return m_Objects.size(); }

 private:
  std::deque<CObject*> m_Objects;
};

// The one instance, created and deleted by the engine object.
extern CParticleEffects* g_pParticleEffects;
