#pragma once
#include "core/GameController.h"

// The message game. Its one instance is held by the engine object, not in a
// global.
class CEroGameController : public CGameController {
 public:
  CEroGameController();
  ~CEroGameController() override;
};
