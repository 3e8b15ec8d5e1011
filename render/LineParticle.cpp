/*
 * Moves a spark and draws it as a beam between two successive positions. OnUpdate records the
 * position before the base update moves the particle, so the last trail entry is where it was one
 * step earlier.
 */
#include "render/LineParticle.h"

#include "core/Engine.h"
#include "render/BitmapControler.h"
#include "render/EffectResources.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

CLineParticle::CLineParticle() = default;
CLineParticle::~CLineParticle() = default;

void CLineParticle::ClearTrail() { m_Trail.clear(); }

void CLineParticle::OnUpdate() {
  // Makes room first, so the trail never exceeds kTrailLength entries.
  if (m_Trail.size() >= kTrailLength) m_Trail.erase(m_Trail.begin());
  m_Trail.push_back(m_Position);
  CObject::OnUpdate();
  // Gravity joins the velocity after the base update and so acts from the next step on.
  m_Velocity += g_ParticleGravity;
}

void CLineParticle::Draw() {
  CBitmapControler* bc = g_pBitmapControler;
  CTexture* spark = g_pResourceController ? g_pResourceController->GetCommonResources().Texture("spark") : nullptr;
  if (!bc || !spark) return;
  const float f = EndingShare();
  const d3dx::Vector3 start = m_Position;
  // Before the first update the trail is empty and the beam has no length.
  const d3dx::Vector3 end = m_Trail.empty() ? m_Position : m_Trail.back();
  // The ending share scales both the size and the next argument: at 0.5 the size is 0.0075.
  bc->DrawBeam(spark->GetTexture(), start, end, f * 0.015f, f, 1.0f, 1.0f, 0.75f);
}
