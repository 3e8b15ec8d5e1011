#pragma once
#include <cstdint>

#include "core/Object.h"
#include "games/UnitRef.h"

// The after-image of a unit's blade: while a swing runs (9 frames of the
// ending countdown) the unit adds the segment from its position to the
// blade tip to the rectangle shadow trail. A combo is up to four swings
// (steps 0..3), each within the window of the one before.
class CBladeShadow : public CObject {
 public:
  explicit CBladeShadow(CPlayer* owner);
  ~CBladeShadow() override;

  // Countdown step, then the combo window: on running out, step and kind
  // back to -1.
  void OnUpdate() override;
  // The object's update; once the swing is over (dead) the combo window
  // still counts down, so that it outlives the swing.
  int32_t Update() override;
  // Sets the trail's colour mode, then starts a swing: kind -1 continues
  // the combo (1, nothing started, once four steps are done), another
  // kind is a single swing of that kind. 0 when a swing started.
  int32_t StartSlash(int32_t kind, int32_t colorMode);
  // The blade from the owner's position to its tip at this point of the
  // swing, turned into the owner's orientation.
  void GetBladeVector(d3dx::Vector3& out);

  int32_t m_ComboStep = -1;       // -1 no combo; 0..3 the step being swung
  int32_t m_WindowCountdown = 0;  // frames in which the next step may follow
  int32_t m_WindowLength = 60;
  int32_t m_Kind = -1;            // -1 combo swing; 0..4 a single swing
  CUnitRef m_Owner;

 private:
  void CountWindow();
};
