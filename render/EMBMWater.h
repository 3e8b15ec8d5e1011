#pragma once
#include "core/Object.h"

// The bump-mapped water surface, updated in the scene step and drawn in the
// foreground.
class CEMBMWater : public CObject {
 public:
  CEMBMWater();
  ~CEMBMWater() override;
};

// The one instance, created and deleted by the engine object.
extern CEMBMWater* g_pEMBMWater;
