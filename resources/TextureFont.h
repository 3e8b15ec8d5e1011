#pragma once
#include "resources/Resource.h"

// The texture font resource (kind 15): a set of font textures; registered here, filled by the font loader.
class CTextureFont : public CResource {
 public:
  int Load() override;
  void Unload() override;
};
