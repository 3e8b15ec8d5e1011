#pragma once
#include "core/Object.h"

// The screen transitions, drawn and updated in the overlay.
class CTransitionController : public CObject {
 public:
  CTransitionController();
  ~CTransitionController() override;
};

// The one instance, created and deleted by the engine object.
extern CTransitionController* g_pTransitionController;
