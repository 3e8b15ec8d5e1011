#pragma once
#include <cstdint>

#include "core/Object.h"

// The background camera driver, embedded in the engine object: it moves the
// background camera from the first player's position by its camera mode and
// holds the background fog range and glare switch. Its own up-vector field
// serves as a tweened angle vector (units of pi). Reset by every level
// reset, updated in the scene step.
class CBGController : public CObject {
 public:
  // Camera modes.
  enum : int32_t {
    kArmNone = 0,              // the camera at the arm, unturned
    kArmAuto = 1,              // the arm turned about x and z by the player's position
    kArmAutoZFromCopy = 2,     // the main camera's pose turned about z
    kArmAutoZ = 3,             // the arm turned about z, the head rolled
    kCopyPrimary = 4,          // the main camera alone; the background camera is left as it is
  };

  CBGController();
  ~CBGController() override;

  // CObject::Reset; copy-primary mode, fog 10 to 100, glare off, the arm at
  // (0, 30, -5) aimed at the origin.
  void Reset() override;
  // Drives and updates the background camera; the frame calls it before
  // every pass drawn with the background camera.
  virtual void UpdateCamera();
  void SetCameraMode(int32_t mode) { m_CameraMode = mode; }
  // The mode of a "BG.SetCameraMode" keyword; -1 for an unknown one.
  static int32_t CameraModeOf(const char* keyword);

  int32_t m_CameraMode = kCopyPrimary;
  float m_FogNear = 10.0f;
  float m_FogFar = 100.0f;
  int32_t m_GlareMode = 0;
  // The pose the arm modes give the background camera: its position, and
  // its target as a world point.
  CObject m_Arm;
};
