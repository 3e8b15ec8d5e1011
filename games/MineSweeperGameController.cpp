#include "games/MineSweeperGameController.h"

CMineSweeperGameController* g_pMineSweeperGameController = nullptr;

CMineSweeperGameController::CMineSweeperGameController() = default;
CMineSweeperGameController::~CMineSweeperGameController() = default;
