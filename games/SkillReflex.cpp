/*
 * Gives the user a blocking stance and ends in the same update; the virtual StanceFrames lets the
 * derived skill change the duration without an OnUpdate of its own.
 */
#include "games/SkillReflex.h"

#include "core/Frames.h"

CSkillReflex::CSkillReflex() { LoadParameter("skill_reflex"); }

CSkillReflex4::CSkillReflex4() { LoadParameter("skill_reflex4"); }

int32_t CSkillReflex::StanceFrames() const { return Frames(0.5f); }

int32_t CSkillReflex4::StanceFrames() const { return Frames(4.0f); }

void CSkillReflex::Start(CPlayer* user, CPFShootingGameController* owner, CPlayer* icon) {
  SetContext(user, nullptr, owner, nullptr, icon);
}

void CSkillReflex::OnUpdate() {
  CSkill2::OnUpdate();
  // If the user is gone no stance is set, but the skill still ends.
  if (CPlayer* user = m_User.Get()) user->m_Stance.Set(1, 0, 1.0f, StanceFrames(), m_Icon.Get(), 1);
  Kill();
}
