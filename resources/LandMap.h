#pragma once
#include "resources/Resource.h"

// The land map resource (kind 3); registered here, read by the land map loader.
class CLandMap : public CResource {
 public:
  int Load() override;
  void Unload() override;
};
