#pragma once
#include "core/Object.h"

// The layer between the scene object and the game unit; it adds nothing of
// its own.
class CPlayerBase : public CObject {
 public:
  CPlayerBase() = default;
  ~CPlayerBase() override = default;
};
