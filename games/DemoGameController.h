#pragma once
#include "core/GameController.h"

// The demo game.
class CDemoGameController : public CGameController {
 public:
  CDemoGameController();
  ~CDemoGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CDemoGameController* g_pDemoGameController;
