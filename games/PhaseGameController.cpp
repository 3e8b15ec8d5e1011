#include "games/PhaseGameController.h"

CPhaseGameController* g_pPhaseGameController = nullptr;

CPhaseGameController::CPhaseGameController() = default;
CPhaseGameController::~CPhaseGameController() = default;
