#pragma once
#include "core/Object.h"

// The named 3D textured quads, updated in the scene step and drawn in the
// foreground.
class CSimpleTextures : public CObject {
 public:
  CSimpleTextures();
  ~CSimpleTextures() override;
};

// The one instance, created and deleted by the engine object.
extern CSimpleTextures* g_pSimpleTextures;
