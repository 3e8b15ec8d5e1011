#pragma once
#include <vector>

#include "games/Skill2.h"

// Celestial Star: eight homing rays from the user, shared out among the
// enemies so that none gets more rays than it needs to die.
class CSkillCelestialStar : public CSkill2 {
 public:
  CSkillCelestialStar();
  // The whole skill, on its first update; then it ends.
  void OnUpdate() override;
  void Draw() override {}

  // The velocity of ray i (0 to 7) for a user facing `direction`.
  static d3dx::Vector3 RayVelocity(int32_t i, const d3dx::Vector3& direction);
  // The target of each ray among the enemies (null: none): the nearest one
  // that the rays booked so far do not already finish; a ray left over
  // repeats the assignments of the first rays in order.
  static std::vector<CPlayer*> ShareTargets(const std::vector<CPlayer*>& rays, const std::vector<CObject*>& enemies);
};
