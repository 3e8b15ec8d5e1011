#pragma once
#include "core/Object.h"

// The root of the level controllers: a scene object with nothing of its own.
class CLevelControlerBase : public CObject {
 public:
  CLevelControlerBase();
  ~CLevelControlerBase() override;
};
