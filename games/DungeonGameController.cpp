#include "games/DungeonGameController.h"

CDungeonGameController* g_pDungeonGameController = nullptr;

CDungeonGameController::CDungeonGameController() = default;
CDungeonGameController::~CDungeonGameController() = default;
