#pragma once
#include "core/ObjectBase.h"

// The tint of the final picture: the renderer gives its colour to every
// vertex of the last copy to the back buffer, where the pixel shader
// multiplies the picture by it (alpha 1) or adds it (alpha 0). White at
// construction; a timed bias ends with the colour (0, 0, 0, 0), which adds
// nothing.
class CColorBias : public CObjectBase {
 public:
  CColorBias();
  ~CColorBias() = default;

  // Dead and colour (0, 0, 0, 0).
  void Kill() override;
};
