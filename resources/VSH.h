#pragma once
#include "resources/Resource.h"

// The vertex shader resource (kind 4); registered here, compiled by the shader loader.
class CVSH : public CResource {
 public:
  int Load() override;
  void Unload() override;
};
