/*
 * Sets the tint's colour at construction and again on Kill.
 */
#include "render/ColorBias.h"

CColorBias::CColorBias() { InitColorWhite(m_Color); }

void CColorBias::Kill() {
  CObjectBase::Kill();
  m_Color = d3dx::Color(0.0f, 0.0f, 0.0f, 0.0f);
}
