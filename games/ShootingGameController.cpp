#include "games/ShootingGameController.h"

#include "games/Player.h"

CShootingGameController* g_pShootingGameController = nullptr;

CShootingGameController::CShootingGameController() : m_pPlayer(std::make_unique<CPlayer>()) {
  m_pPlayer->LoadParameter("skill_ray");
}

CShootingGameController::~CShootingGameController() = default;
