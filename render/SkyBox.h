#pragma once
#include "core/Object.h"

// The sky box, drawn first in the main scene (mode 1) and in the reflection
// pass (mode 4).
class CSkyBox : public CObject {
 public:
  CSkyBox();
  ~CSkyBox() override;
};

// The one instance, created and deleted by the engine object.
extern CSkyBox* g_pSkyBox;
