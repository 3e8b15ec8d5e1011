#pragma once

// The runner's speed in world units per frame, kept between a minimum and a
// maximum: every change ends with the clamp.
class CRunGameSpeedController {
 public:
  CRunGameSpeedController() { CRunGameSpeedController::Reset(); }
  virtual ~CRunGameSpeedController() = default;

  // Speed 0, minimum 0, maximum 0.5.
  virtual void Reset();

  // Below the minimum it becomes the minimum, above the maximum the maximum.
  void Clamp();
  void Add(float delta) {
    m_Speed += delta;
    Clamp();
  }
  void Scale(float factor) {
    m_Speed *= factor;
    Clamp();
  }
  void Set(float speed) {
    m_Speed = speed;
    Clamp();
  }

  float m_Speed = 0.0f;
  float m_Minimum = 0.0f;
  float m_Maximum = 0.5f;
};
