#pragma once
#include "resources/Resource.h"

// The unit parameter record (kind 11), read from a unit parameter file;
// registered here, filled by the unit parameter reader.
class CPlayerParameterConst : public CResource {
 public:
  int Load() override;
  void Unload() override;

  // Resets every parameter of the record.
  void Clear();
  // Looks the record's meshes, sounds and resource lists up by name; run at
  // every lookup of the record.
  void ResolveResources();
};
