#pragma once
#include <cstdint>

#include "games/Player.h"

// The on-screen icon of one skill: the "icon_kelvo" picture at double size
// with a dark radial wipe over the share of the skill's recharge still to
// run, withdrawing clockwise from twelve o'clock. It counts the recharge of
// its own unit parameter record down, one a frame.
class CSkillIcon : public CPlayer {
 public:
  // The unit's update, then the recharge countdown down by one while above 0.
  void OnUpdate() override;
  void Draw() override;

  // The share of the recharge left: countdown / recharge time, 0 without a
  // recharge time.
  float RechargeShare() const;
  // The icon at (x, y) with the wipe of that share, as Draw draws it after
  // the unit's own draw.
  static void DrawFace(int32_t x, int32_t y, float recharge);

  int32_t m_X = 0;
  int32_t m_Y = 0;
};

// The shade triangles of a recharge share f over the square (x, y, w, h),
// each three points (x, y): the eight triangles from the centre to the
// outline, clockwise from the top centre, triangle k standing for f from
// (7 - k) / 8 to (8 - k) / 8; those wholly below f drawn whole, the one
// holding f cut. Returns the count written (at most 8).
int SkillIconShade(float f, float x, float y, float w, float h, float out[8][6]);
