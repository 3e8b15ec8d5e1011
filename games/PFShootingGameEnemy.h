#pragma once
#include <cstdint>

#include "games/Player.h"

// An enemy of the arena shooter: it faces the player unit, slides under
// the knock-backs of the player's attacks, bounces off the edges of the
// play area (a hard bounce strikes it with a wall hit), is pushed back into
// the area when it comes to rest outside, fires normal shots at the player
// unit and leaves a wreck when it dies. The unit's game flag marks the
// boss, which does none of the bouncing, pushing or firing.
class CPFShootingGameEnemy : public CPlayer {
 public:
  CPFShootingGameEnemy();

  void OnUpdate() override;
  // The unit reset; the first shot after half the fire interval; the
  // gauge follows the unit; inside flag 0, keep-inside flag 1.
  void Reset() override;
  // The unit's operations, then the fire countdown starts again.
  void ActivateSkill() override;
  void CancelSkill() override;
  // The unit's attack; a landed one that kills leaves a wreck, and one on
  // an enemy without a knock-back barrier restarts its fire countdown.
  bool ReceiveAttack(int32_t damage, int32_t penetration, const d3dx::Vector3& knock, CPlayer* attacker) override;

  // The hit sound, then one of the record's sounds at the enemy.
  virtual void PlayHitVoice();
  // The fire countdown from the record's fire interval, read as seconds
  // (frames at 60 a second).
  virtual void RestartFireCountdown();
  virtual void Restart() { Reset(); }

  bool IsBoss() const { return m_GameFlag != 0; }
  // The steps of the update (public for the tests).
  void BounceOffWalls();
  // False when the idle countdown runs: the check waits, as the facing does.
  bool KeepInside();
  void FireStep();

  uint8_t m_KeepInside = 1;
  uint8_t m_Inside = 0;
  int32_t m_FireCountdown = 0;
};

// The boss: placed by "AddEnemy", it stays where it was placed, faces the
// player unit, takes hits and dies like any enemy.
class CPFShootingGameBoss0 : public CPFShootingGameEnemy {
 public:
  CPFShootingGameBoss0();
  // The enemy reset, then the boss flag.
  void Reset() override;
};
