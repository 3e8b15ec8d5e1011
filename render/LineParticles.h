#pragma once
#include "core/Object.h"

// The line particles, updated and drawn among the late objects.
class CLineParticles : public CObject {
 public:
  CLineParticles();
  ~CLineParticles() override;
};

// The one instance, created and deleted by the engine object.
extern CLineParticles* g_pLineParticles;
