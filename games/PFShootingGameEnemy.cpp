/*
 * Runs an enemy of the arena on top of the common unit code in CPlayer, which each override calls
 * first. Every update bounces a unit that was inside off the area's edges, pushes one that is
 * outside back in, turns it to its target and counts down to its next shot; bosses only do the
 * turning. The fire countdown ties the methods together: at zero it starts a shot and then stays
 * stopped until a skill's start or cancellation, a hit or a reset sets it again. Wall impacts and
 * wrecks go into the controller's lists.
 */
#include "games/PFShootingGameEnemy.h"

#include "core/Frames.h"
#include "foundation/Random.h"
#include "games/ArenaMath.h"
#include "games/Bullet.h"
#include "games/PFShootingGameController.h"
#include "games/Wreck.h"
#include "games/Skill2.h"
#include "games/SkillNormalShot.h"
#include "render/RenderContext.h"
#include "render/SimpleMesh.h"
#include "resources/PlayerParameterConst.h"
#include "sound/PlaySound.h"

namespace {

// The speed below which a unit counts as standing still.
float StopSpeed() { return g_pRenderContext ? g_pRenderContext->m_StopSpeed : 0.001f; }

}  // namespace

CPFShootingGameEnemy::CPFShootingGameEnemy() = default;

void CPFShootingGameEnemy::Reset() {
  CPlayer::Reset();
  m_FireCountdown = 0;
  RestartFireCountdown();
  // Halving has to follow the restart: a countdown of 120 frames becomes 60, so the first shot
  // comes after half the usual wait.
  m_FireCountdown /= 2;
  SetGaugeMode(1);
  // Walls do not act on the unit until KeepInside has found it inside, so one that starts outside
  // can come in.
  m_Inside = 0;
  if (CSimpleMesh* model = GetModel()) model->m_ShaderKind = 5;
  m_KeepInside = 1;
}

// Without a record the countdown is 0, which FireStep takes as stopped, so the unit does not fire.
void CPFShootingGameEnemy::RestartFireCountdown() {
  const CPlayerParameterConst* record = GetParameter();
  m_FireCountdown = record ? Frames(record->m_FireInterval) : 0;
}

void CPFShootingGameEnemy::ActivateSkill() {
  CPlayer::ActivateSkill();
  RestartFireCountdown();
}

// An interrupted skill costs the full interval again, whatever was left of it.
void CPFShootingGameEnemy::CancelSkill() {
  CPlayer::CancelSkill();
  RestartFireCountdown();
}

void CPFShootingGameEnemy::PlayHitVoice() {
  CPlayer::OnHit(nullptr);
  const CPlayerParameterConst* record = GetParameter();
  if (!record || record->m_HitSounds.empty()) return;
  const int32_t count = static_cast<int32_t>(record->m_HitSounds.size());
  // The list is not empty here, so the bound is at least 0; the clamp keeps the index below count.
  int32_t index = EngineRandom.GetInt(count - 1);
  if (index >= count) index = count - 1;
  PlaySoundEx(record->m_HitSounds[index], GetWorldPosition(), false, false, true);
}

void CPFShootingGameEnemy::OnUpdate() {
  CPlayer::OnUpdate();
  // Uses m_Inside from an earlier KeepInside. Running first, it puts a unit that crossed a wall
  // back on the edge before KeepInside tests the position.
  if (!IsBoss() && m_Inside) BounceOffWalls();
  // While the enemy is idle (after a knock-back) the area check and the
  // facing wait; its firing step goes on.
  if (!IsBoss() && m_KeepInside) KeepInside();
  // Facing.
  if (m_IdleCountdown < 1) {
    d3dx::Vector3 aim;
    bool haveAim = false;
    // A running skill decides the facing: its target unit if it has one, otherwise its target
    // point. Without such a skill the enemy faces the player, and with no player it keeps its
    // heading.
    if (CSkill2* skill = GetSkill(); skill && m_SkillCountdown > 0) {
      aim = skill->GetTargetUnit() ? *skill->GetTargetUnit()->GetWorldPosition() : skill->GetTargetPoint();
      haveAim = true;
    } else if (CPlayer* player = CPFShootingGameController::Player()) {
      aim = *player->GetWorldPosition();
      haveAim = true;
    }
    if (haveAim) {
      SetTargetMode(TARGET_DIRECTION);
      SetTarget(arena::DirectionTo(*GetWorldPosition(), aim), Frames(0.1f));
    }
  }
  if (!IsBoss()) FireStep();
}

// The position is always put back on the edge, but the impulse turns only when it points outward
// at 0.15 or more, and loses a quarter: -0.4 at the low x edge becomes 0.3. A corner can turn both
// axes yet makes one wall bullet.
void CPFShootingGameEnemy::BounceOffWalls() {
  CPFShootingGameController* game = g_pPFShootingGameController;
  if (!game) return;
  d3dx::Vector3& p = m_Position;
  d3dx::Vector3& v = m_Impulse;
  bool bounced = false;
  if (p.z < game->m_AreaMinZ) {
    p.z = game->m_AreaMinZ;
    if (v.z <= -0.15f) v.z *= -0.75f, bounced = true;
  }
  if (p.z > game->m_AreaMaxZ) {
    p.z = game->m_AreaMaxZ;
    if (v.z >= 0.15f) v.z *= -0.75f, bounced = true;
  }
  if (p.x < game->m_AreaMinX) {
    p.x = game->m_AreaMinX;
    if (v.x <= -0.15f) v.x *= -0.75f, bounced = true;
  }
  if (p.x > game->m_AreaMaxX) {
    p.x = game->m_AreaMaxX;
    if (v.x >= 0.15f) v.x *= -0.75f, bounced = true;
  }
  if (!bounced) return;
  auto* wall = new CBullet();
  wall->LoadParameter("skill_wall");
  wall->SetTarget(*GetDirection(), 0);
  wall->MoveTo(*GetWorldPosition(), 0);
  wall->SetTargetUnit(this);
  wall->Revive();
  // The impact joins the player's shots in list 1, not the enemies' in list 3, with this enemy as
  // its target.
  game->m_ObjectList1.push_back(wall);
}

// While the unit is idle this returns false and leaves m_Inside as it was.
bool CPFShootingGameEnemy::KeepInside() {
  CPFShootingGameController* game = g_pPFShootingGameController;
  if (m_IdleCountdown > 0) return false;
  if (!game) return true;
  const d3dx::Vector3& p = m_Position;
  if (!game->InPlayArea(p)) {
    m_Inside = 0;
    // Pushing only a unit that has nearly stopped keeps the impulses from piling up frame after
    // frame.
    if (d3dx::Vec3Length(m_Impulse) < StopSpeed()) {
      const float r = static_cast<float>(LevelRandom.GetReal());
      // Aims level at the world origin, the centre of the default area. From x 9, z 12 the
      // direction is (-0.6, 0, -0.8); r = 0.5 gives strength 0.375 and a push of (-0.225, 0,
      // -0.3).
      const d3dx::Vector3 push = d3dx::Vec3Normalize(d3dx::Vector3(-p.x, 0.0f, -p.z)) * ((r + 1.0f) * 0.25f);
      AddImpulse(push);
    }
  } else {
    m_Inside = 1;
  }
  return true;
}

void CPFShootingGameEnemy::FireStep() {
  if (m_FireCountdown <= 0) return;
  --m_FireCountdown;
  const CPlayerParameterConst* record = GetParameter();
  // The fire interval is read as seconds, so the wind-up point is 0.75 of
  // it in frames too.
  const int32_t windUp = record ? static_cast<int32_t>(static_cast<float>(Frames(record->m_FireInterval)) * 0.75f) : 0;
  // With 120 frames this point is at 90 left. The halved countdown after a reset starts at 60,
  // below it, so the first shot skips this step.
  if (m_FireCountdown == windUp && m_FireCountdown != 0) {
    // The number is not used, but drawing it advances LevelRandom, so removing the call would
    // shift the later numbers.
    if (GetState() == OBJECT_ALIVE && d3dx::Vec3Length(m_Impulse) < StopSpeed()) LevelRandom.GetReal();
    return;
  }
  if (m_FireCountdown != 0) return;
  CPFShootingGameController* game = g_pPFShootingGameController;
  if (!game) return;
  LevelRandom.GetInt(2);
  auto* shot = new CSkillNormalShot();
  // The shot speed is read from the action level now, and the bullets are directed to list 3.
  shot->Start(this, CPFShootingGameController::Player(), game, &game->m_ObjectList3, 0, "m3_fire",
              game->EnemyShotSpeed(), 1, 0);
  StartSkill(shot);
}

// An attack the base refuses has no effect here. The state is read after the base has applied the
// hit, and the wreck takes over the unit's position, facing and impulse.
bool CPFShootingGameEnemy::ReceiveAttack(int32_t damage, int32_t penetration, const d3dx::Vector3& knock,
                                         CPlayer* attacker) {
  if (!CPlayer::ReceiveAttack(damage, penetration, knock, attacker)) return false;
  CPFShootingGameController* game = g_pPFShootingGameController;
  CPlayerParameterConst* record = GetParameter();
  if (GetState() != OBJECT_ALIVE && game && record) {
    game->m_ObjectList4.push_back(MakeWreck(record->m_pLowMesh, *GetWorldPosition(), *GetDirection(), m_Impulse,
                                            Frames(2.0f), /*sink*/ true, /*bomb*/ true, /*fade*/ false, record,
                                            /*spin*/ true, /*randomLife*/ false));
  }
  // With a barrier factor the enemy idles, which suspends its facing and area check while its fire
  // countdown runs on. Otherwise each hit restarts the countdown, so steady hits hold back its
  // fire.
  if (record && record->m_KnockBackBarrierFactor > 0.0f)
    m_IdleCountdown = Frames(0.5f);
  else
    RestartFireCountdown();
  return true;
}

// A virtual call inside a constructor reaches this class's own Reset, not that of a class derived
// from it.
CPFShootingGameBoss0::CPFShootingGameBoss0() { Reset(); }

void CPFShootingGameBoss0::Reset() {
  CPFShootingGameEnemy::Reset();
  m_GameFlag = 1;
}
