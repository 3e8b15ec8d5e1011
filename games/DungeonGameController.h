#pragma once
#include "core/GameController.h"

// The dungeon walk.
class CDungeonGameController : public CGameController {
 public:
  CDungeonGameController();
  ~CDungeonGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CDungeonGameController* g_pDungeonGameController;
