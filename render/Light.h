#pragma once
#include "core/Object.h"

// The scene light of the renderer: a scene object whose position, aim and
// colour feed the vertex shader constants (35 colour, 36 direction, 37
// position). The shadow-map pass takes its position and direction for the
// shadow camera.
class CLight : public CObject {
 public:
  CLight();

  // The normalised direction to register 36.
  void OnTargetChanged() override;
  // The position to register 37.
  void OnPositionChanged() override;
  // Colour (1, 1, 1, 1).
  virtual void ResetColor();
  // Stores the colour and sends it to register 35.
  virtual void SetColor(float r, float g, float b, float a);

  enum : uint32_t { kColorRegister = 35, kDirectionRegister = 36, kPositionRegister = 37 };
};
