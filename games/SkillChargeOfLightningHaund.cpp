/*
 * Carries the user past the target point in one update, leaving fading copies of its low mesh
 * along the path. The start position and direction are taken before the move, since the copies and
 * the end point are both worked out from them.
 */
#include "games/SkillChargeOfLightningHaund.h"

#include "core/Frames.h"
#include "games/ArenaMath.h"
#include "games/PFShootingGameController.h"
#include "games/Wreck.h"
#include "games/SkillCommon.h"
#include "resources/PlayerParameterConst.h"
#include "sound/PlaySound.h"

CSkillChargeOfLightningHaund::CSkillChargeOfLightningHaund() { LoadParameter("skill_chargeoflightninghaund"); }

void CSkillChargeOfLightningHaund::OnUpdate() {
  CPlayer* user = m_User.Get();
  if (user) {
    const d3dx::Vector3 from = *user->GetWorldPosition();
    const d3dx::Vector3 u = arena::DirectionTo(from, m_TargetPoint);
    CPlayerParameterConst* record = user->GetParameter();
    if (m_pOwner) {
      // For a path from x = 0 to x = 8 the copies stand at 0, 2, 4 and 6, and the user stops at
      // 10.
      for (float s : {0.0f, 0.25f, 0.5f, 0.75f}) {
        m_pOwner->m_ObjectList4.push_back(MakeWreck(record ? record->m_pLowMesh : nullptr,
                                                    from + (m_TargetPoint - from) * s, u, d3dx::Vector3(),
                                                    Frames(1.5f), /*sink*/ false, /*bomb*/ false, /*fade*/ true,
                                                    nullptr, /*spin*/ false, /*randomLife*/ false));
      }
    }
    user->MoveTo(m_TargetPoint + d3dx::Vec3Normalize(m_TargetPoint - from) * 2.0f, 0);
    // Leftover motion and slash state are dropped, so nothing from before the jump carries on at
    // the new place.
    user->ClearImpulse();
    user->SetVelocity(0.0f, 0.0f, 0.0f, 0);
    user->m_IdleCountdown = 0;
    user->m_SlashHitCountdown = 0;
    user->m_SlashHitList.clear();
    FlashScreen(Frames(2.0f), 0xFFFF0000u);
    PlaySoundByName("shift", *user->GetWorldPosition());
  }
  RestartRecharge(m_Icon.Get());
  Kill();
}
