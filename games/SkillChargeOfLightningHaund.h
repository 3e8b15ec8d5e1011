#pragma once
#include "games/Skill2.h"

// Charge of Lightning Haund: the user flashes through its target and
// stops 2.0 beyond it, leaving four after-images on the way. It strikes
// nothing itself.
class CSkillChargeOfLightningHaund : public CSkill2 {
 public:
  CSkillChargeOfLightningHaund();
  void OnUpdate() override;
};
