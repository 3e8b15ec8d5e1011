#include "games/FPSGameController.h"

CFPSGameController* g_pFPSGameController = nullptr;

CFPSGameController::CFPSGameController() = default;
CFPSGameController::~CFPSGameController() = default;
