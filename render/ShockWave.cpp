/*
 * Ages a shock ring and draws it as one textured billboard, with size and brightness both taken
 * from EndingShare().
 */
#include "render/ShockWave.h"

#include "render/EffectResources.h"
#include "resources/Texture.h"

CShockWave::CShockWave() = default;
CShockWave::~CShockWave() = default;

int32_t CShockWave::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) CObject::OnUpdate();
  return m_State;
}

// With a share of 0.25 and the default size 30 the side is 0.75 x 30 = 22.5.
float CShockWave::QuadSide() const { return (1.0f - EndingShare()) * m_Size; }

void CShockWave::Render() {
  if (IsDead() || !m_pTexture) return;
  SetBillboardTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  const float t = EndingShare();
  const float s = QuadSide();
  UseFixedFunction();
  m_pTexture->DrawQuad3D(1, 2, 0, 0, 0.0f, 0.0f, s, s, 1.0f, t, t, t, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
}
