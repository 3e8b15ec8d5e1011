#pragma once
#include "core/GameController.h"

// The first-person mode.
class CFPSGameController : public CGameController {
 public:
  CFPSGameController();
  ~CFPSGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CFPSGameController* g_pFPSGameController;
