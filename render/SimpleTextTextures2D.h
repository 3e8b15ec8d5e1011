#pragma once
#include "core/Object.h"

// The named 2D text panels. The frame draws the panels flagged to lie under
// the glare with DrawUnderGlare, right after the scene passes; the overlay
// draws the others with the 2D pass.
class CSimpleTextTextures2D : public CObject {
 public:
  CSimpleTextTextures2D();
  ~CSimpleTextTextures2D() override;

  // The 2D draw of the panels whose under-glare flag is set.
  virtual void DrawUnderGlare();
};

// The one instance, created and deleted by the engine object.
extern CSimpleTextTextures2D* g_pSimpleTextTextures2D;
