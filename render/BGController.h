#pragma once
#include "core/Object.h"

// The background camera driver, embedded in the engine object: it moves the
// background camera by its camera mode and holds the background fog range
// and glare mode. Reset by every level reset, updated in the scene step.
class CBGController : public CObject {
 public:
  CBGController();
  ~CBGController() override;

  void Reset() override;
  // Drives and updates the background camera; the frame calls it before
  // every pass drawn with the background camera.
  virtual void UpdateCamera();
  void SetCameraMode(int32_t mode) { m_CameraMode = mode; }

  int32_t m_CameraMode = 0;
  float m_FogNear = 0.0f;
  float m_FogFar = 0.0f;
  int32_t m_GlareMode = 0;
};
