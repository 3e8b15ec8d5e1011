/*
 * Carries out a shot that needs no flight time. Start aims, marks the target and plays the lock-on
 * sound; the first update then does the rest and kills the skill. The bullet and the glare pass
 * into the owner's lists, so without an owner neither is made.
 */
#include "games/SkillStrikeOfDisrupter.h"

#include "core/Frames.h"
#include "games/ArenaMath.h"
#include "games/Bullet.h"
#include "games/PFShootingGameController.h"
#include "games/SkillCommon.h"
#include "render/BeamGlareEffect.h"
#include "render/BitmapControler.h"
#include "render/Effector.h"
#include "render/TriangleParticles.h"
#include "sound/PlaySound.h"

CSkillStrikeOfDisrupter::CSkillStrikeOfDisrupter() { LoadParameter("skill_disrupter"); }

void CSkillStrikeOfDisrupter::Start(CPlayer* user, CPlayer* target, CPFShootingGameController* owner,
                                    CPlayer* icon) {
  SetContext(user, target, owner, nullptr, icon);
  // The direction needs both positions; with either unit missing it stays as it was.
  if (user && target) SetTarget(arena::DirectionTo(*user->GetWorldPosition(), *target->GetWorldPosition()), 0);
  if (target) target->SetLockOn(60, 0);
  PlaySoundByName("lockon");
}

void CSkillStrikeOfDisrupter::OnUpdate() {
  CSkill2::OnUpdate();
  CPlayer* user = m_User.Get();
  CPlayer* target = GetTargetUnit();
  if (user && target) {
    const d3dx::Vector3 from = *user->GetWorldPosition();
    const d3dx::Vector3 at = *target->GetWorldPosition();
    PlaySoundByName("awp_fire", from);
    if (g_pEffector) g_pEffector->CreateMuzzleFlash(from, 2.0f);
    if (g_pTriangleParticles) g_pTriangleParticles->AddDirectedBurst(at, *GetDirection(), 32, 0.2f, 120, 0.25f, 0.8f);
    // Taken before the user is turned below, so the bullet and the glare point where the user
    // faced until now.
    const d3dx::Vector3 facing = *user->GetDirection();
    if (m_pOwner) {
      auto* bullet = new CBullet();
      bullet->LoadParameter("skill_disrupter");
      bullet->SetTarget(facing, 0);
      // The bullet starts at the target's own position, so it has no distance to cover.
      bullet->MoveTo(at, 0);
      bullet->SetTargetUnit(target);
      bullet->Revive();
      m_pOwner->m_ObjectList1.push_back(bullet);
      auto* glare = new CBeamGlareEffect();
      glare->Start(from, facing, 4.0f, Frames(0.5f));
      m_pOwner->m_ObjectList4.push_back(glare);
    }
    // The user turns to the target at once. Its target stays a direction:
    // a direction stored as a point would turn it towards the origin.
    user->SetTargetMode(TARGET_DIRECTION);
    user->SetTarget(arena::DirectionTo(from, at), 0);
    FlashScreen(Frames(2.0f), 0xFF0000FFu);
    if (g_pBitmapControler) g_pBitmapControler->m_Tilt.Start(64.0f, 60, true, 1);
  }
  RestartRecharge(m_Icon.Get());
  Kill();
}
