#pragma once
#include "core/GameController.h"

// The phase game.
class CPhaseGameController : public CGameController {
 public:
  CPhaseGameController();
  ~CPhaseGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CPhaseGameController* g_pPhaseGameController;
