/*
 * Stores what a skill works with and, on each update, puts the icon's countdown back to its full
 * time, so recharging makes no headway while those updates run.
 */
#include "games/Skill2.h"

#include "resources/PlayerParameterConst.h"

CSkill2::CSkill2() = default;

CSkill2::~CSkill2() = default;

void CSkill2::OnUpdate() {
  CPlayer::OnUpdate();
  CPlayer* icon = m_Icon.Get();
  if (icon && icon->GetParameter()) {
    icon->GetParameter()->m_RechargeCountdown = icon->GetParameter()->m_RechargeTime;
  }
}

void CSkill2::Reset() { CPlayer::Reset(); }

void CSkill2::SetContext(CPlayer* user, CPlayer* target, CPFShootingGameController* owner,
                         CGameController::ObjectList* outputList, CPlayer* icon) {
  m_User = user;
  m_TargetUnit = target;
  // Held as plain pointers, unlike the user and icon.
  m_pOwner = owner;
  m_pOutputList = outputList;
  m_Icon = icon;
}
