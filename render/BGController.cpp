#include "render/BGController.h"

CBGController::CBGController() = default;
CBGController::~CBGController() = default;

void CBGController::Reset() { CObject::Reset(); }

void CBGController::UpdateCamera() {}
