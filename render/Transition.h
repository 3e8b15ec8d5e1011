#pragma once
#include "core/Object.h"

// A full-screen 2D overlay that covers the scene while it changes. Its
// opacity follows the life phases: it rises over the delay, holds while
// alive and falls over the fade; then the transition dies and its
// controller deletes it.
class CTransition : public CObject {
 public:
  // Delayed: 1 - delay counter / delay length (0 without a length); alive:
  // 1; ending: fade counter / fade length (1 without a length); dead: 0.
  float Opacity() const;
};
