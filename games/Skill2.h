#pragma once
#include <cstdint>

#include "core/GameController.h"
#include "games/Player.h"
#include "games/UnitRef.h"

class CPFShootingGameController;

// A skill: a short-lived unit that its user carries as its current skill.
// The user parks it dead while its activation time counts down
// (CPlayer::StartSkill), calls Aim when the countdown equals the trigger
// count, and at the end revives it into the current game's fourth list
// (CPlayer::ActivateSkill). While it lives it holds its icon's recharge
// full. The skills themselves derive from it.
class CSkill2 : public CPlayer {
 public:
  CSkill2();
  ~CSkill2() override;

  // The unit's update, then the icon's recharge held full.
  void OnUpdate() override;
  void Reset() override;

  // Called by the user when its skill countdown equals the trigger count;
  // nothing here.
  virtual void Aim() {}
  virtual void SetContext(CPlayer* user, CPlayer* target, CPFShootingGameController* owner,
                          CGameController::ObjectList* outputList, CPlayer* icon);

  // The point the user's aim line shows when the skill has no target unit.
  const d3dx::Vector3& GetTargetPoint() const { return m_TargetPoint; }

  int32_t m_TriggerCount = 0;  // 0: Aim is never called
  int32_t m_CancelMode = 2;    // 1: a knock-back of the user cancels the skill
  CUnitRef m_Icon;             // the skill icon whose recharge it holds full
  CUnitRef m_User;
  CPFShootingGameController* m_pOwner = nullptr;  // the game receiving its objects
  CGameController::ObjectList* m_pOutputList = nullptr;
  d3dx::Vector3 m_TargetPoint;
};
