#include "games/EroGameController.h"

CEroGameController::CEroGameController() = default;
CEroGameController::~CEroGameController() = default;
