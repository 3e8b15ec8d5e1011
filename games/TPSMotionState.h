#pragma once
#include <cstdint>
#include <memory>

#include "games/FootstepSounds.h"
#include "platform/d3dx/Math.h"

class CPlayer;
class CSound;
class CSoundShard;

// How the third-person game's unit moves: standing, running, in the air or
// recovering from a hard landing, with the motions and step sounds of each.
class TPSMotionState {
 public:
  enum State : int32_t { kIdle = 0, kRunning = 1, kAirborne = 2, kHardLanding = 3 };

  // A fall of this speed (world units per frame) or more lands hard.
  static constexpr float kHardLandingSpeed = 0.3f;

  TPSMotionState();
  ~TPSMotionState();
  TPSMotionState(const TPSMotionState&) = delete;
  TPSMotionState& operator=(const TPSMotionState&) = delete;

  // The unit the state drives (not owned); null makes every step do
  // nothing to a unit.
  void SetUnit(CPlayer* unit) { m_pUnit = unit; }
  CPlayer* Unit() const { return m_pUnit; }

  // Standing: "idle" once the state changes (the idle timer then runs
  // towards "stand"); the unit stops and the running loop ends.
  void Idle(uint8_t loop);
  // Running on that ground kind: the loop sound of the ground, "run".
  void Run(int32_t groundKind);
  // Leaving the ground; with a velocity a jump ("step_jump", "jump"),
  // without one a fall. Nothing while already airborne.
  void Jump(const d3dx::Vector3* velocity);
  // Touching down at that position: soft below kHardLandingSpeed
  // ("step_land", idle), hard from it on ("deepland", "step_deepland",
  // the recovery timer).
  void Land(const d3dx::Vector3& position, float fallSpeed);
  // Stops and drops the running loop's copy.
  void StopRunLoop();
  // The unit's model plays the motion at speed 1.0.
  void PlayMotion(const char* name, uint8_t loop);

  int32_t m_State = kIdle;
  std::unique_ptr<CSoundShard> m_pRunLoop;  // the running loop's playing copy
  int32_t m_IdleTimer = 0;                   // frames until "stand"
  int32_t m_RecoveryTimer = 0;               // frames until a hard landing ends
  CFootstepSounds m_Footsteps;
  CSound* m_pRunSound = nullptr;  // the sound of the running loop

 private:
  CPlayer* m_pUnit = nullptr;
};
