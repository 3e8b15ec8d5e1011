#pragma once
#include "games/Skill2.h"

// Impossible Odds: one blade shock for every enemy at once, under a red
// flash.
class CSkillImpossibleOdds : public CSkill2 {
 public:
  CSkillImpossibleOdds();
  void OnUpdate() override;
};
