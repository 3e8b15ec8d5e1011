#pragma once
#include "core/GameController.h"

// The 100 m run.
class CRunGameController : public CGameController {
 public:
  CRunGameController();
  ~CRunGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CRunGameController* g_pRunGameController;
