#pragma once
#include "games/Skill2.h"

// Reflex: a short blocking stance that sends attacks back; every block
// makes the skill available again at once (the stance's owner is the
// skill's icon).
class CSkillReflex : public CSkill2 {
 public:
  CSkillReflex();
  // On the first update: the user's stance for the skill's time, then the
  // skill ends.
  void OnUpdate() override;
  virtual void Start(CPlayer* user, CPFShootingGameController* owner, CPlayer* icon);

 protected:
  // The stance's life in frames.
  virtual int32_t StanceFrames() const;
};

// The longer stance the game gives the player unit after each hit.
class CSkillReflex4 : public CSkillReflex {
 public:
  CSkillReflex4();

 protected:
  int32_t StanceFrames() const override;
};
