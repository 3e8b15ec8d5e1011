/*
 * Ends a shot in two ways, by age in the update or at once on a hit, each after the base class has
 * had its turn.
 */
#include "games/Bullet.h"

#include "render/LineParticles.h"

void CBullet::OnUpdate() {
  CPlayer::OnUpdate();
  if (m_Age == 1) Kill();
}

void CBullet::OnHit(CPlayer* other) {
  CPlayer::OnHit(other);
  if (other && g_pLineParticles) {
    const d3dx::Vector3 direction = *GetDirection();
    const d3dx::Vector3 at = other->GetKnockBackTarget(direction);
    for (int i = 0; i < 8; ++i) g_pLineParticles->Add(at, -direction, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 6);
  }
  Kill();
}
