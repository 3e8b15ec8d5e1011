#pragma once
#include "core/Object.h"

// The looped tile background: drawn before and after the world, into the
// soft-shadow, depth-edge and glare passes and into the environment faces.
class CBGLoop : public CObject {
 public:
  CBGLoop();
  ~CBGLoop() override;
};

// The one instance, created and deleted by the engine object.
extern CBGLoop* g_pBGLoop;
