#pragma once
#include <cstdint>

#include "games/Player.h"

// One of the four light balls that circle the player unit of the arena
// shooter. Its up vector carries the centre it moves about, its target
// direction the frame of its formation.
class CLightBall : public CPlayer {
 public:
  CLightBall() = default;
  // Only the orbit distance; the unit part stays as it is.
  void Reset() override;

  float m_OrbitDistance = 2.0f;
};

// The four light balls and the formations the skills put them in.
class CLightBalls : public CPlayer {
 public:
  static constexpr int32_t kBallCount = 4;
  enum Formation : int32_t {
    kFree = 0,
    kCelestialStar = 1,
    kDisrupter = 2,
    kImpossibleOdds = 3,
    kReflex = 4,
  };

  CLightBalls();
  // The balls reset, no formation, end point cleared, flare size 0.3.
  void Reset() override;
  // The balls' updates and the formation countdown (see the .cpp).
  int32_t Update() override;
  // A formation for that many frames, every ball aimed along `direction`,
  // flare size 0.4.
  void StartFormation(int32_t formation, int32_t frames, const d3dx::Vector3& direction);
  // Every ball aimed at once along `direction`.
  void AimBalls(const d3dx::Vector3& direction);
  // The offset of ball i from its centre in a fixed formation (1 to 4),
  // before it is turned into the ball's frame.
  static d3dx::Vector3 FormationOffset(int32_t formation, int32_t i);

  float m_FlareSize = 0.3f;
  int32_t m_FormationCountdown = 0;
  int32_t m_Formation = kFree;
  CLightBall m_Balls[kBallCount];
};
