#pragma once
#include <cstdint>

#include "games/Player.h"

// A homing ray of the ray skills (unit record "skill_ray"): it flies along
// its own position history, bending towards its target by its age, sprays
// small sparks behind it and is drawn through its past positions as a
// textured strip or a line. It lives 480 frames unless it hits first.
class CRay : public CPlayer {
 public:
  // A ray lives 8 seconds.
  static constexpr int32_t kLife = 480;

  explicit CRay(const d3dx::Vector3& start);
  ~CRay() override;

  void Draw() override;
  void OnUpdate() override;
  // Hit sound, shock ring at the unit hit, sparks; then it fades out over
  // a second.
  void OnHit(CPlayer* other) override;

  // The steering of one frame for a ray of that age: the weight towards
  // the aim point (0 for none), the aim point, and whether the ray has
  // missed. `target` may be null; `marked` says the game has marked it.
  struct Steering {
    float weight = 0.0f;
    d3dx::Vector3 aim;
    bool missed = false;
  };
  static Steering Steer(int32_t age, const CPlayer* target, bool marked);

  int32_t m_LifeCountdown = kLife;
};

class CCommandTable;
// The "Parameter.Ray" rows: the trail values of new rays.
void RegisterRayCommands(CCommandTable& table);
