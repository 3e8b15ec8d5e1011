#pragma once
#include "core/GameController.h"

// The third-person walking game.
class CTPSGameController : public CGameController {
 public:
  CTPSGameController();
  ~CTPSGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CTPSGameController* g_pTPSGameController;
