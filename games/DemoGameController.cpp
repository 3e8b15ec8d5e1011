#include "games/DemoGameController.h"

CDemoGameController* g_pDemoGameController = nullptr;

CDemoGameController::CDemoGameController() = default;
CDemoGameController::~CDemoGameController() = default;
