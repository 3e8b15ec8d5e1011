#pragma once
#include "core/Object.h"

// A list of named actors (meshes placed in the scene). Two instances: the
// main actors and the background actors.
class CSimpleMeshes : public CObject {
 public:
  CSimpleMeshes();
  ~CSimpleMeshes() override;
};

// The two instances, created and deleted by the engine object.
extern CSimpleMeshes* g_pActors;
extern CSimpleMeshes* g_pBGActors;
