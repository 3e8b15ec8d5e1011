#pragma once
#include "core/Object.h"

// The bombs, updated and drawn among the late objects.
class CBombs : public CObject {
 public:
  CBombs();
  ~CBombs() override;
};

// The one instance, created and deleted by the engine object.
extern CBombs* g_pBombs;
