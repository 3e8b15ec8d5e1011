#include "games/PFShootingGameController.h"

CPFShootingGameController* g_pPFShootingGameController = nullptr;

CPFShootingGameController::CPFShootingGameController() = default;
CPFShootingGameController::~CPFShootingGameController() = default;
