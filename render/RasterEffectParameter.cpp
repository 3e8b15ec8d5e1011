/*
 * Runs a timed distortion on the base object's ending timer: Start stores the values, OnUpdate
 * derives the amount from the direction, and Kill clears the kind.
 */
#include "render/RasterEffectParameter.h"

CRasterEffectParameter::CRasterEffectParameter() { Reset(); }

void CRasterEffectParameter::Kill() {
  CObjectBase::Kill();
  m_Kind = KIND_NONE;
}

void CRasterEffectParameter::OnUpdate() {
  CObjectBase::OnUpdate();
  if (m_Kind != KIND_DISTORTION) return;
  if (m_Countdown > 0) {
    // The countdown sticks at 1: from 3 it goes to 2, then 1, and from the next step on direction
    // 1 is set again.
    if (m_Countdown-- == 1) {
      m_Countdown = 1;
      m_Direction = 1;
    }
  }
  m_Amount = m_Direction == 1 ? -1.0f : -0.25f;
}

void CRasterEffectParameter::Reset() {
  m_Kind = KIND_NONE;
  m_Amount = 0.0f;
  m_Second = 0.0f;
  m_Direction = 1;
  m_Countdown = 0;
  Kill();
}

void CRasterEffectParameter::Start(int32_t kind, int32_t frames, float amount, float second, int32_t direction,
                                   int32_t countdown) {
  m_Kind = kind;
  m_Amount = amount;
  m_Second = second;
  m_Direction = direction;
  m_Countdown = countdown;
  End(frames, 0);
  m_Direction = 1;
  m_Countdown = 1;
}
