#pragma once
#include "games/Player.h"

// A shot that lives for one collision pass: made by the normal shot, the
// enemies' wall bounce and Strike of Disrupter, it kills itself on the
// frame its age becomes 1.
class CBullet : public CPlayer {
 public:
  void OnUpdate() override;
  // The hit sound, sparks flying back from the point struck, and the bullet
  // is killed.
  void OnHit(CPlayer* other) override;
};
