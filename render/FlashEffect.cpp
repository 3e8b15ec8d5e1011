/*
 * Times two colour-bias pulses against the counters of the base object: Start stores the length
 * and its midpoint, and OnUpdate compares the fade count and the age with them.
 */
#include "render/FlashEffect.h"

#include "render/BitmapControler.h"

CFlashEffect::CFlashEffect() = default;
CFlashEffect::~CFlashEffect() = default;

void CFlashEffect::Start(int32_t n) {
  // One frame more than m_Length, so that the fade count equals m_Length after its first step
  // down; n = 9 ends over 10 frames with m_Half 4.
  End(n + 1, 0);
  m_Length = n;
  m_Half = n / 2;
}

void CFlashEffect::OnUpdate() {
  CObject::OnUpdate();
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  if (m_FadeCount == m_Length)
    bc->StartColorBias(0.25f, 0.25f, 0.25f, 1, 6);
  else if (m_Age == m_Half)
    bc->StartColorBias(0.25f, 0.25f, 0.25f, 0, 6);
}

void CFlashEffect::Reset() {
  CObject::Reset();
  m_Length = 0;
  m_Half = 0;
}
