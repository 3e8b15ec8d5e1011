#pragma once
#include "core/Object.h"

// The hexagonal sky box; the level controller updates and draws it.
class CHexaSkyBox : public CObject {
 public:
  CHexaSkyBox();
  ~CHexaSkyBox() override;
};

// The one instance, created and deleted by the engine object.
extern CHexaSkyBox* g_pHexaSkyBox;
