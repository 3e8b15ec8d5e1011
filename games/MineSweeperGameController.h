#pragma once
#include "core/GameController.h"

// The mine sweeper.
class CMineSweeperGameController : public CGameController {
 public:
  CMineSweeperGameController();
  ~CMineSweeperGameController() override;

  int32_t m_FieldPitch = 16;
  int32_t m_FieldWidth = 10;
  int32_t m_FieldHeight = 10;
  int32_t m_MineCount = 10;
};

// The one instance, created and deleted by the engine object.
extern CMineSweeperGameController* g_pMineSweeperGameController;
