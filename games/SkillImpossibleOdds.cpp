/*
 * Passes one blade attack to the owning game, flashes the screen red and ends; without an owner
 * only the attack is skipped.
 */
#include "games/SkillImpossibleOdds.h"

#include "core/Frames.h"
#include "games/PFShootingGameController.h"
#include "games/SkillCommon.h"

CSkillImpossibleOdds::CSkillImpossibleOdds() { LoadParameter("skill_blade_impossibleodds"); }

void CSkillImpossibleOdds::OnUpdate() {
  if (m_pOwner) m_pOwner->BladeAttack(4, 0, "skill_blade_impossibleodds", Frames(0.5f), nullptr, 0.0f, 1);
  FlashScreen(Frames(1.0f), 0xFFFF0000u);
  RestartRecharge(m_Icon.Get());
  Kill();
}
