#pragma once
#include "core/GameController.h"

// The arena shooter.
class CPFShootingGameController : public CGameController {
 public:
  CPFShootingGameController();
  ~CPFShootingGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CPFShootingGameController* g_pPFShootingGameController;
