#include "render/TransitionController.h"

CTransitionController* g_pTransitionController = nullptr;

CTransitionController::CTransitionController() = default;
CTransitionController::~CTransitionController() = default;
