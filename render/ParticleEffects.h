#pragma once
#include "core/Object.h"

// The particle effect list, updated and drawn among the late objects.
class CParticleEffects : public CObject {
 public:
  CParticleEffects();
  ~CParticleEffects() override;
};

// The one instance, created and deleted by the engine object.
extern CParticleEffects* g_pParticleEffects;
