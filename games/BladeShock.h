#pragma once
#include "games/Player.h"

// The blade's short-lived shot: it strikes its one enemy in the next shot
// pass, with a slash wave seen to come from the slash origin beside the
// player unit.
class CBladeShock : public CPlayer {
 public:
  // The hit sound, the slash wave and sparks at the enemy; then killed.
  void OnHit(CPlayer* other) override;
  // One random sound of the record's sound list at that point.
  void PlaySwingSound(const d3dx::Vector3& at);

  d3dx::Vector3 m_SlashOrigin;
};
