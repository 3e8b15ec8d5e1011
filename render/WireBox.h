#pragma once
#include "core/Object.h"

// The wire boxes, updated in the scene step and drawn first in the foreground.
class CWireBox : public CObject {
 public:
  CWireBox();
  ~CWireBox() override;
};

// The one instance, created and deleted by the engine object.
extern CWireBox* g_pWireBox;
