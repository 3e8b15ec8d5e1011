#pragma once
#include "resources/Resource.h"

// The height field resource (kind 14); registered here, read by the height
// field loader. Its loading job completes through FinishLoad, which has
// nothing to do.
class CHeightField : public CResource {
 public:
  int Load() override;
  void Unload() override;
  void FinishLoad(CThreadElement* job) override;
};
