#pragma once
#include "core/Object.h"

// A list of named 2D sprites. Two instances: the front one, drawn last in
// the overlay, and the back one, drawn first among the late objects.
class CSimpleTextures2D : public CObject {
 public:
  CSimpleTextures2D();
  ~CSimpleTextures2D() override;
};

// The two instances, created and deleted by the engine object.
extern CSimpleTextures2D* g_pSimpleTextures2DFront;
extern CSimpleTextures2D* g_pSimpleTextures2DBack;
