#include "games/TPSGameController.h"

CTPSGameController* g_pTPSGameController = nullptr;

CTPSGameController::CTPSGameController() = default;
CTPSGameController::~CTPSGameController() = default;
