#pragma once
#include "core/Object.h"

// The lens flare, drawn with the world, into the glare pass and in the
// overlay.
class CLensFlare : public CObject {
 public:
  CLensFlare();
  ~CLensFlare() override;
};

// The one instance, created and deleted by the engine object.
extern CLensFlare* g_pLensFlare;
