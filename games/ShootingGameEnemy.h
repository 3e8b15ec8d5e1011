#pragma once
#include <cstdint>

#include "games/Player.h"

// An enemy of the 2D shooter, added by "Enemy.Add" and "EnemyGroup.Add" and
// driven by its own copy of a script. It faces the player's craft and goes
// up in a bomb with one of its dying sounds when it ends.
class CShootingGameEnemy : public CPlayer {
 public:
  // Aimed at the player's craft (player slot 0) from the start.
  CShootingGameEnemy();
  ~CShootingGameEnemy() override;

  // The unit's ending; then a bomb of the record's dying diameter where it
  // stands and one of its dying sounds there.
  void End(int32_t frames, int32_t flag) override;
  // The unit, then its collision outline.
  void Draw() override;
  // The unit's step; then it turns at once to face its target.
  void OnUpdate() override;
};
