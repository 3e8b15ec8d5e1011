#pragma once
#include <memory>

#include "core/GameController.h"

class CPlayer;

// The side-scrolling shooter. It owns one unit of its own, whose parameters
// come from the record "skill_ray".
class CShootingGameController : public CGameController {
 public:
  CShootingGameController();
  ~CShootingGameController() override;

  std::unique_ptr<CPlayer> m_pPlayer;
};

// The one instance, created and deleted by the engine object.
extern CShootingGameController* g_pShootingGameController;
