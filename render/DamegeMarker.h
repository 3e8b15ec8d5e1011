#pragma once
#include "core/Object.h"

// The damage markers.
class CDamegeMarker : public CObject {
 public:
  CDamegeMarker();
  ~CDamegeMarker() override;
};

// The one instance, created and deleted by the engine object.
extern CDamegeMarker* g_pDamegeMarker;
