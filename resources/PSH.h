#pragma once
#include "resources/Resource.h"

// The pixel shader resource (kind 8); registered here, assembled by the shader loader.
class CPSH : public CResource {
 public:
  int Load() override;
  void Unload() override;
};
