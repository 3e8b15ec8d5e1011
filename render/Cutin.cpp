/*
 * Runs a picture through slide, stay and fade with CObject's own timers: the end of the move
 * starts the ending phase, and Alpha reads that phase's count for Draw2D.
 */
#include "render/Cutin.h"

#include "core/Frames.h"
#include "platform/gfx/device.h"
#include "resources/Texture.h"

CCutin::CCutin() = default;

void CCutin::OnUpdate() { CObject::OnUpdate(); }

void CCutin::Start(float y, CTexture* picture) {
  if (!picture) return;
  m_pPicture = picture;
  // Starting at minus its own width puts the picture just outside the left edge.
  MoveTo(static_cast<float>(-picture->GetWidth()), y, 0.0f, 0);
  MoveTo(0.0f, y, 0.0f, Frames(0.25f));
}

void CCutin::OnMoveEnd() { End(Frames(1.5f), 0); }

float CCutin::Alpha() const {
  if (m_State == OBJECT_ENDING && m_FadeLength > 0) {
    const float d = static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength);
    // The count runs down: at 18 of 90, d is 0.2 and alpha 0.8, which Draw2D turns into a scale of
    // 1.2.
    if (d < 0.25f) return 4.0f * d;
  }
  return 1.0f;
}

void CCutin::Draw2D() {
  if (!m_pPicture) return;
  const float a = Alpha();
  gfx::Rect whole;
  whole.right = m_pPicture->GetWidth();
  whole.bottom = m_pPicture->GetHeight();
  m_pPicture->Draw2DWithOptions(0, static_cast<int32_t>(m_Position.x), static_cast<int32_t>(m_Position.y),
                                m_pPicture->GetWidth(), m_pPicture->GetHeight(), &whole, a, 1.0f, 1.0f, 1.0f,
                                2.0f - a, 0, 0, 0, 0, 0);
}
