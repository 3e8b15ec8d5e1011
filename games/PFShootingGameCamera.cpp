// The arena shooter's targeting (lookup, selection, lock sweep, lock-on,
// facing) and its camera rig.
#include <cmath>
#include <numbers>

#include "core/Frames.h"
#include "games/ArenaMath.h"
#include "games/PFShootingGameController.h"
#include "games/Player.h"
#include "render/Camera.h"
#include "sound/PlaySound.h"

CPlayer* CPFShootingGameController::FindEnemy(int32_t id) const {
  // An ID of 0 stands for no unit. The casts rely on this list holding only CPlayer objects.
  if (id == 0) return nullptr;
  for (CObject* object : m_ObjectList2) {
    auto* enemy = static_cast<CPlayer*>(object);
    if (enemy->m_UnitID == id) return enemy;
  }
  return nullptr;
}

// Steps outwards from the user: the nearest enemy strictly farther than the current one, or the
// nearest of all once none is farther. With enemies at 3, 5 and 9, a current one at 5 gives the
// one at 9, and from 9 it wraps round to 3.
int32_t CPFShootingGameController::SelectTarget(CPlayer* user, CPlayer* current) const {
  if (!user || m_ObjectList2.empty()) return 0;
  const d3dx::Vector3 from = *user->GetWorldPosition();
  const float d0 = current ? arena::Distance(from, *current->GetWorldPosition()) : 0.0f;
  CPlayer* winner = nullptr;
  float best = 0.0f;
  for (CObject* object : m_ObjectList2) {
    auto* enemy = static_cast<CPlayer*>(object);
    const float d = arena::Distance(from, *enemy->GetWorldPosition());
    // At equal distance to the current enemy another one is passed over. Without a current enemy
    // this drops only those at distance 0, which the fallback to the front of the list still
    // covers.
    if (d <= d0) continue;
    if (!winner || d < best) {
      winner = enemy;
      best = d;
    }
  }
  if (winner) return winner->m_UnitID;
  // Recurses once at most, as the second call has no current enemy.
  if (current) return SelectTarget(user, nullptr);
  return static_cast<CPlayer*>(m_ObjectList2.front())->m_UnitID;
}

void CPFShootingGameController::UpdateLockSweep() {
  if (m_LockSweepCountdown <= 0) return;
  // One enemy is marked per step, the first in the list without a running marker. A countdown ten
  // steps long marks ten enemies at most.
  if (m_LockSweepCountdown % Frames(0.1f) == 0) {
    for (CObject* object : m_ObjectList2) {
      auto* enemy = static_cast<CPlayer*>(object);
      if (enemy->m_LockMarkerFrames != 0) continue;
      enemy->SetLockOn(60, 1);
      PlaySoundByName("lockon", *enemy->GetWorldPosition());
      break;
    }
  }
  --m_LockSweepCountdown;
}

void CPFShootingGameController::UpdateLockOn() {
  // While the locked enemy is still listed, nothing here changes, the camera focus included.
  if (FindEnemy(m_LockedEnemyID)) return;
  const int32_t id = SelectTarget(Player(), nullptr);
  if (id != 0 && id != m_LockedEnemyID) {
    m_LockedEnemyID = id;
    PlaySoundByName("lockon_vr");
    if (CPlayer* target = FindEnemy(id)) target->SetLockOn(60, 0);
  }
  // Reached whenever the lock was lost, even if a new enemy was just picked: a dead focus puts
  // UpdateCamera back on its fixed view.
  m_CameraFocus.Kill();
}

void CPFShootingGameController::UpdateFacing() {
  CPlayer* player = Player();
  // An idle countdown still running leaves the player's facing as it is.
  if (!player || player->m_IdleCountdown >= 1) return;
  player->SetTargetMode(TARGET_DIRECTION);
  d3dx::Vector3 direction{0.0f, 0.0f, 1.0f};
  if (CPlayer* target = FindEnemy(m_LockedEnemyID))
    direction = arena::DirectionTo(*player->GetWorldPosition(), *target->GetWorldPosition());
  player->SetTarget(direction, Frames(0.1f));
}

void CPFShootingGameController::UpdateCamera() {
  CCamera* camera = g_pMainCamera;
  if (!m_AutomaticCamera) {
    if (!camera) return;
    // The free camera object does its own tweening, so its values are passed on with zero frames.
    camera->MoveTo(m_FreeCamera.m_Position, 0);
    camera->SetTargetMode(TARGET_POINT);
    camera->SetTarget(m_FreeCamera.m_Target, 0);
    camera->SetAngleOfView(0.25f);
    camera->UpdateView();
    return;
  }
  // The focus object's tweens advance in every mode.
  if (m_CameraFocus.IsDead()) {
    // Revived just for its update; the dead state is put back because it selects the view below.
    m_CameraFocus.Revive();
    m_CameraFocus.Update();
    m_CameraFocus.Kill();
  } else {
    m_CameraFocus.Update();
  }
  CPlayer* player = Player();
  CPlayer* target = FindEnemy(m_LockedEnemyID);
  float angle = 0.5f;
  int32_t frames = 12;
  if (!m_CameraFocus.IsDead() && target && player) {
    const d3dx::Vector3 a = *player->GetWorldPosition();
    const d3dx::Vector3 b = *target->GetWorldPosition();
    const d3dx::Vector3 middle = (a + b) * 0.5f;
    const float d = arena::Distance(a, b);
    // With the player at the origin, the enemy at z 10 and the reset values, the middle is (0, 0,
    // 5), the distance lifts the camera by 10 and the offset adds (0, 8, -3), giving (0, 18, 2).
    // The farther apart the two are, the higher it goes.
    m_CameraFocus.MoveTo(middle + m_DistanceFactor.m_Position * d + m_CameraOffsets[1].m_Position, 6);
    m_CameraFocus.SetTargetMode(TARGET_POINT);
    m_CameraFocus.SetTarget(middle, 6);
    angle = 0.25f;
    frames = 6;
  } else {
    const d3dx::Vector3& offset = m_CameraOffsets[0].m_Position;
    m_CameraFocus.MoveTo(offset.x, m_GroundHeight + offset.y, offset.z, 12);
    m_CameraFocus.SetTargetMode(TARGET_POINT);
    m_CameraFocus.SetTarget(0.0f, m_GroundHeight, 0.0f, 12);
  }
  // The angle takes as many frames as the move, so both arrive together.
  m_CameraFocus.SetUpVector(angle, 0.0f, 0.0f, frames);
  // Tested only now, so the focus keeps moving without a main camera.
  if (!camera) return;
  camera->MoveTo(m_CameraFocus.m_Position, 0);
  camera->SetTargetMode(TARGET_POINT);
  camera->SetTarget(m_CameraFocus.m_Target, 0);
  camera->SetAngleOfView(m_CameraFocus.m_UpVector.x);
  camera->UpdateView();
}

void CPFShootingGameController::PlaceLightBalls() {
  CPlayer* player = Player();
  if (!player) return;
  CPlayer* target = FindEnemy(m_LockedEnemyID);
  const d3dx::Vector3 home = *player->GetWorldPosition();
  const int32_t formation = m_LightBalls.m_Formation;
  const float age = static_cast<float>(m_Age);
  for (int32_t i = 0; i < CLightBalls::kBallCount; ++i) {
    CLightBall& ball = m_LightBalls.m_Balls[i];
    d3dx::Vector3 offset;
    if (formation == CLightBalls::kFree) {
      const float f = target ? 2.0f : 1.0f;
      const float r1 = target ? 0.002f : 0.0001f;
      const float r2 = target ? 0.02f : 0.0025f;
      // An orbit distance of 2 becomes 4 around a target and stays 2 around the player.
      const float d = ball.m_OrbitDistance * f;
      const d3dx::Vector3 base[CLightBalls::kBallCount] = {{-d, 0, 0}, {d, 0, 0}, {0, -d, 0}, {0, d, 0}};
      const float theta = static_cast<float>(i) * 0.25f + age * r1;
      offset = arena::TurnY(base[i], theta);
      const float angle = theta * std::numbers::pi_v<float>;
      offset = arena::TurnAbout(offset, {std::sin(angle), 0.0f, std::cos(angle)}, age * r2);
      const d3dx::Vector3 goal = target ? *target->GetWorldPosition() : home;
      const float share = target ? 0.1f : 0.025f;
      // The centre covers a share of the remaining gap each frame: at 0.1 a gap of 10 shrinks to
      // 9, then 8.1. The balls thus drift to a new target without a jump.
      ball.SetUpVector(ball.m_UpVector + (goal - ball.m_UpVector) * share, 0);
    } else {
      offset = arena::TurnIntoFrame(CLightBalls::FormationOffset(formation, i), ball.m_Target);
      // A zero end point means none is set. Subtracting home cancels the centre added below, so
      // ball 0 heads exactly for the end point.
      if (formation == CLightBalls::kReflex && i == 0 && m_LightBalls.m_FirstTarget != d3dx::Vector3())
        offset = m_LightBalls.m_FirstTarget - home;
      ball.SetUpVector(home, 0);
    }
    ball.MoveTo(ball.m_UpVector + offset, Frames(0.05f));
  }
}
