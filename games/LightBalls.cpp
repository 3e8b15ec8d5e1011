/*
 * Runs the balls' timed formations. StartFormation sets the kind, the countdown and the aim;
 * Update counts down and, at the end, grants the player shots for certain formations, aims the
 * balls along the player's direction and goes back to kFree.
 */
#include "games/LightBalls.h"

#include "games/PFShootingGameController.h"

void CLightBall::Reset() { m_OrbitDistance = 2.0f; }

CLightBalls::CLightBalls() { Reset(); }

void CLightBalls::Reset() {
  for (CLightBall& ball : m_Balls) ball.Reset();
  m_FormationCountdown = 0;
  m_Formation = kFree;
  m_FirstTarget = {};
  m_FlareSize = 0.3f;
}

void CLightBalls::AimBalls(const d3dx::Vector3& direction) {
  for (CLightBall& ball : m_Balls) ball.SetTarget(direction, 0);
}

void CLightBalls::StartFormation(int32_t formation, int32_t frames, const d3dx::Vector3& direction) {
  m_Formation = formation;
  m_FormationCountdown = frames;
  AimBalls(direction);
  m_FlareSize = 0.4f;
}

d3dx::Vector3 CLightBalls::FormationOffset(int32_t formation, int32_t i) {
  static const d3dx::Vector3 kOffsets[4][kBallCount] = {
      {{-2, 0, 2}, {2, 0, 2}, {-4, 0, -2}, {4, 0, -2}},
      {{0, 0, 2}, {0, 2, -2}, {-3, 0, -4}, {3, 0, -4}},
      {{-4, 0, 4}, {4, 0, 4}, {-4, 0, -4}, {4, 0, -4}},
      {{0, 0, 2}, {-2, 0, 0}, {2, 0, 0}, {0, 0, -2}},
  };
  // Formations count from 1 and balls from 0: formation 2, ball 1 gives (0, 2, -2). Anything out
  // of range, kinds and balls alike, gives a zero offset.
  if (formation < 1 || formation > 4 || i < 0 || i >= kBallCount) return {};
  return kOffsets[formation - 1][i];
}

int32_t CLightBalls::Update() {
  const int32_t state = CPlayer::Update();
  for (CLightBall& ball : m_Balls) ball.Update();
  // An idle countdown stays at 0, so the ending runs once per formation: with 3 frames, in the
  // third Update. StartFormation therefore needs at least 1 frame.
  if (m_FormationCountdown >= 1 && --m_FormationCountdown == 0) {
    CPlayer* player = CPFShootingGameController::Player();
    if (player && m_Formation == kCelestialStar) player->m_ShotsRemaining = 2;
    if (player && m_Formation == kDisrupter) player->m_ShotsRemaining = 1;
    // Cleared only after the shot grants, which still read the kind.
    m_Formation = kFree;
    if (player) AimBalls(*player->GetDirection());
    if (g_pPFShootingGameController) g_pPFShootingGameController->m_Reloaded.End(120, 0);
    m_FlareSize = 0.3f;
  }
  return state;
}
