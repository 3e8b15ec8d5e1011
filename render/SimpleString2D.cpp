/*
 * Turns a string object into a text request each time it is rendered: Alpha derives the opacity
 * from the life state, and Render sends it on with position, colour and font unless a check rules
 * out drawing.
 */
#include "render/SimpleString2D.h"

#include "render/BitmapControler.h"
#include "render/LifePhaseAlpha.h"
#include "render/RenderContext.h"
#include "render/SpriteRequest.h"
#include "sound/PlaySound.h"

CSimpleString2D::CSimpleString2D() = default;

void CSimpleString2D::Revive() {
  m_LifeCount = 0;
  m_LifeLength = 0;
  m_State = OBJECT_ALIVE;
  if (m_pSound) PlaySoundEx(m_pSound, nullptr, false, true, true);
}

float CSimpleString2D::Alpha() const {
  // Without the fade-in flag a waiting string is not drawn.
  if (m_State == OBJECT_DELAYED && !m_FadeIn) return 0.0f;
  return LifePhaseAlpha(*this);
}

void CSimpleString2D::Render() {
  CObject::Render();
  const float alpha = Alpha();
  if (alpha == 0.0f || (m_Alignment != 0 && m_Alignment != 1)) return;
  if (!g_pBitmapControler || (g_pRenderContext && g_pRenderContext->m_LateFrame)) return;
  TextRequest request;
  // The casts drop the fraction, so x = 10.9 is drawn at 10.
  request.x = static_cast<int32_t>(m_Position.x);
  request.y = static_cast<int32_t>(m_Position.y);
  request.red = m_Red, request.green = m_Green, request.blue = m_Blue, request.alpha = alpha;
  // This is a pointer into m_Text, not a copy, so the string must stay unchanged while the request
  // is in use.
  request.text = m_Text.c_str();
  request.font = m_Font;
  request.alignment = m_Alignment;
  g_pBitmapControler->DrawAsciiText(&request);
}
