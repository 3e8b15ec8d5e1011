#pragma once
#include "games/Player.h"

// The blade's short-lived shot: it strikes its one enemy in the next shot
// pass, with a slash wave seen to come from the slash origin beside the
// player unit.
class CBladeShock : public CPlayer {
 public:
  // Like a bullet it takes part in one shot pass only: a swing that finds
  // nothing does not linger to strike an enemy that walks in later.
  void OnUpdate() override;
  // The hit sound, the slash wave and sparks at the enemy; then killed.
  void OnHit(CPlayer* other) override;
  // One random sound of the record's sound list at that point.
  void PlaySwingSound(const d3dx::Vector3& at);

  d3dx::Vector3 m_SlashOrigin;
};
