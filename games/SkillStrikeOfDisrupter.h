#pragma once
#include "games/Skill2.h"

// Strike of Disrupter: a sniper shot that lands on the locked target at
// once, under a blue flash and a screen tilt.
class CSkillStrikeOfDisrupter : public CSkill2 {
 public:
  CSkillStrikeOfDisrupter();
  // The shot on the first update when user and target are both still
  // there; the icon's recharge restarts in any case.
  void OnUpdate() override;
  // Faces the target and marks it.
  virtual void Start(CPlayer* user, CPlayer* target, CPFShootingGameController* owner, CPlayer* icon);
};
