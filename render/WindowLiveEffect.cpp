/*
 * Counts a window effect down from one second of frames and kills it at zero.
 */
#include "render/WindowLiveEffect.h"

#include "render/RenderContext.h"

CWindowLiveEffect::CWindowLiveEffect() = default;
CWindowLiveEffect::~CWindowLiveEffect() = default;

void CWindowLiveEffect::Revive() {
  m_LifeCount = m_LifeLength = 0;
  m_DelayCount = m_DelayLength = 0;
  m_FadeCount = m_FadeLength = 0;
  m_State = OBJECT_ALIVE;
  m_FramesLeft = m_TotalFrames = g_pRenderContext ? g_pRenderContext->m_FrameRate : 60;
  m_Progress = 0.0f;
}

void CWindowLiveEffect::OnUpdate() {
  CObject::OnUpdate();
  // The guard stops the count at 0; revived at 60 frames, the effect is killed in the 60th update.
  if (m_FramesLeft > 0) --m_FramesLeft;
  if (m_FramesLeft == 0) Kill();
}
