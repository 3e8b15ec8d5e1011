#include "render/BeamGlareEffect.h"

#include "render/EffectResources.h"
#include "render/TriangleParticles.h"

CBeamGlareEffect::CBeamGlareEffect() {
  m_GlareOnly = 1;
  m_Burst = 1;
  // The glare pass multiplies the beam's colour by the glare intensity; at
  // the actor default of 0 the beam would leave no glare at all.
  m_GlareIntensity = 1.0f;
}

CBeamGlareEffect::~CBeamGlareEffect() = default;

void CBeamGlareEffect::Start(const d3dx::Vector3& position, const d3dx::Vector3& direction, float glareScale,
                             int32_t frames) {
  Setup(17, m_Position, FindEffectMesh("beam"));
  MoveTo(position, 0);
  SetTarget(direction, 0);
  m_GlareFadeScale = glareScale;
  End(frames, 0);
}

void CBeamGlareEffect::Kill() {
  CSimpleMesh::Kill();
  if (!m_Burst || !g_pTriangleParticles) return;
  const d3dx::Vector3 origin = *GetWorldPosition();
  const d3dx::Vector3 along = d3dx::Vec3Normalize(m_Target);
  for (int i = 0; i < kBurstPoints; ++i) {
    const d3dx::Vector3 point = origin + along * (2.0f * static_cast<float>(i));
    g_pTriangleParticles->AddDirectedBurst(point, m_Target, 1, 0.01f, 60, 0.2f, 0.8f);
  }
}
