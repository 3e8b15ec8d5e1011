#include "games/RunGameController.h"

CRunGameController* g_pRunGameController = nullptr;

CRunGameController::CRunGameController() = default;
CRunGameController::~CRunGameController() = default;
