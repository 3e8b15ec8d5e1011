#pragma once
#include "core/Object.h"

// The speech balloons, updated and drawn in the overlay.
class CBalloon : public CObject {
 public:
  CBalloon();
  ~CBalloon() override;
};

// The one instance, created and deleted by the engine object.
extern CBalloon* g_pBalloon;
