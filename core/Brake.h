#pragma once
#include "core/ObjectBase.h"

// Slows an object's velocity towards a target speed. Alive while braking,
// dead when off; it starts off. The object's update does the braking.
class CBrake : public CObjectBase {
 public:
  CBrake();
  ~CBrake() = default;

  using CObjectBase::Start;
  // Stores both values and starts braking.
  void Start(float factor, float targetSpeed);
  void Kill() override;

  bool IsBraking() const { return m_State == OBJECT_ALIVE; }

  float m_Factor = 0.0f;       // the velocity is multiplied by it every frame
  float m_TargetSpeed = 0.0f;  // braking stops within 0.01 of this speed
};
