/*
 * Fades a growing puff in and out from the delay and fade counters of its object state. The
 * constructor starts the delay, and Shade maps the counters to the alpha and grey that Render
 * draws with.
 */
#include "render/BombSmoke.h"

#include "render/EffectResources.h"
#include "resources/Texture.h"

CBombSmoke::CBombSmoke() : m_pTexture(FindEffectTexture("bombsmoke")) { Delay(30); }

CBombSmoke::~CBombSmoke() = default;

void CBombSmoke::Revive() {
  CObjectBase::Revive();
  End(120, 0);
}

int32_t CBombSmoke::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) OnUpdate();
  // The growth compounds: after 70 updates the puff is about twice as wide.
  m_Size *= 1.01f;
  return m_State;
}

bool CBombSmoke::Shade(float& alpha, float& grey) const {
  if (m_State == OBJECT_DELAYED) {
    const float a = m_DelayLength != 0 ? static_cast<float>(m_DelayCount) / static_cast<float>(m_DelayLength) : 1.0f;
    alpha = (1.0f - a) * 0.75f;
    grey = 0.0f;
  } else if (m_State == OBJECT_ENDING) {
    // The fade starts at alpha 0.75, where the fade-in ends at count 0. Grey rises from 0 at g = 1
    // to 0.1 at g = 0.3, then holds; 60 of 120 gives alpha 0.375 and grey about 0.071.
    const float g = m_FadeLength != 0 ? static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength) : 1.0f;
    if (g > 1.0f || g <= 0.0f) return false;
    alpha = 0.75f * g;
    grey = g > 0.3f ? 0.1f * (1.0f - (g - 0.3f) * 1.4285715f) : 0.1f;
  } else {
    return false;
  }
  return alpha > 0.0f;
}

void CBombSmoke::Render() {
  float alpha = 0.0f, grey = 0.0f;
  if (!m_pTexture || !Shade(alpha, grey)) return;
  SetBillboardTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  UseFixedFunction();
  m_pTexture->DrawQuad3D(0, 2, 0, 0, 0.0f, 0.0f, m_Size, m_Size, alpha, grey, grey, grey, 0.0f, 0.0f, 1.0f, 1.0f, 0,
                         0);
}
