#pragma once
#include "core/Object.h"

// The effect factory: its factories append effect objects to the engine's
// temporary and live object lists.
class CEffector : public CObject {
 public:
  CEffector();
  ~CEffector() override;
};

// The one instance, created and deleted by the engine object.
extern CEffector* g_pEffector;
