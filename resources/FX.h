#pragma once
#include "resources/Resource.h"

// The effect resource (kind 6); registered here, made by the effect loader.
class CFX : public CResource {
 public:
  int Load() override;
  void Unload() override;
};
