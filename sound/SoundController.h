#pragma once
#include "core/Object.h"

// The sound effects of the scene, updated and drawn among the late objects.
class CSoundController : public CObject {
 public:
  CSoundController();
  ~CSoundController() override;
};

// The one instance, created and deleted by the engine object.
extern CSoundController* g_pSoundController;
