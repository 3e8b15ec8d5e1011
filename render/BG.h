#pragma once
#include "core/Object.h"

// The land-map background, updated in the scene step and drawn in the main
// scene pass after the water.
class CBG : public CObject {
 public:
  CBG();
  ~CBG() override;
};

// The one instance, created and deleted by the engine object.
extern CBG* g_pBG;
