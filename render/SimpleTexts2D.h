#pragma once
#include "core/Object.h"

// The named 2D texts, drawn and updated in the overlay.
class CSimpleTexts2D : public CObject {
 public:
  CSimpleTexts2D();
  ~CSimpleTexts2D() override;
};

// The one instance, created and deleted by the engine object.
extern CSimpleTexts2D* g_pSimpleTexts2D;
