/*
 * Drives one unit's motion, velocity and step sounds from a small state machine. The caller picks
 * the transition; each method skips the work when its state already holds, so Idle, Run and Jump
 * may be called again every frame without restarting a motion. Jump and Land pass through Idle,
 * which ends the running loop and stops the unit. The two timers are only set here, not counted
 * down.
 */
#include "games/TPSMotionState.h"

#include "core/Frames.h"
#include "games/Player.h"
#include "render/SimpleMesh.h"
#include "sound/PlaySound.h"
#include "sound/Sound.h"
#include "sound/SoundShard.h"

namespace {

// After three seconds of standing the unit changes from "idle" to "stand".
constexpr float kStandAfterSeconds = 3.0f;
// A hard landing keeps the unit down this long.
constexpr float kRecoverySeconds = 0.25f;

}  // namespace

TPSMotionState::TPSMotionState() = default;
TPSMotionState::~TPSMotionState() = default;

void TPSMotionState::PlayMotion(const char* name, uint8_t loop) {
  if (!m_pUnit) return;
  MotionRequest request;
  request.name = name;
  request.loop = loop;
  request.speed = 1.0;
  request.playing = 1;
  m_pUnit->PlayMotion(request);
}

void TPSMotionState::StopRunLoop() {
  if (m_pRunLoop) m_pRunLoop->Stop();
  m_pRunLoop.reset();
}

void TPSMotionState::Idle(uint8_t loop) {
  // Only a change of state starts the timer, so repeated calls do not put off the change to
  // "stand".
  if (m_State != kIdle) {
    PlayMotion("idle", loop);
    m_IdleTimer = Frames(kStandAfterSeconds);
  }
  m_State = kIdle;
  if (m_pUnit) m_pUnit->SetVelocity(0.0f, 0.0f, 0.0f, 0);
  StopRunLoop();
}

void TPSMotionState::Run(int32_t groundKind) {
  CSound* sound = m_Footsteps.RunLoop(groundKind);
  if (m_State == kRunning && sound == m_pRunSound) return;
  if (sound != m_pRunSound) {
    StopRunLoop();
    m_pRunSound = sound;
    if (sound && m_pUnit) m_pRunLoop.reset(sound->Play(&m_pUnit->m_Position, true, true, false));
  }
  PlayMotion("run", 0);
  m_IdleTimer = 0;
  m_State = kRunning;
}

void TPSMotionState::Jump(const d3dx::Vector3* velocity) {
  if (m_State == kAirborne) return;
  // Idle silences the running loop; the state and timer it sets are overwritten just below.
  Idle(1);
  m_State = kAirborne;
  m_IdleTimer = 0;
  if (!m_pUnit) return;
  if (!velocity) {
    m_pUnit->SetVelocity(0.0f, 0.0f, 0.0f, 0);
    return;
  }
  m_pUnit->SetVelocity(*velocity, 0);
  PlaySoundByName("step_jump", &m_pUnit->m_Position, false, true, true);
  PlayMotion("jump", 0);
}

void TPSMotionState::Land(const d3dx::Vector3& position, float fallSpeed) {
  if (m_pUnit) m_pUnit->MoveTo(position, 0);
  const char* sound = "step_land";
  // A speed of exactly 0.3 already lands hard.
  if (fallSpeed < kHardLandingSpeed) {
    Idle(1);
  } else {
    PlayMotion("deepland", 0);
    if (m_pUnit) m_pUnit->SetVelocity(0.0f, 0.0f, 0.0f, 0);
    m_State = kHardLanding;
    m_RecoveryTimer = Frames(kRecoverySeconds);
    sound = "step_deepland";
  }
  if (m_pUnit) PlaySoundByName(sound, &m_pUnit->m_Position, false, true, true);
}
