/*
 * Stops and queries one copy's device buffer; a missing buffer or a failed status read counts as
 * not playing.
 */
#include "sound/SoundShard.h"

#include "platform/sound/SoundBuffer.h"

CSoundShard::~CSoundShard() {
  if (m_pBuffer) m_pBuffer->Stop();
  m_p3DBuffer = nullptr;
  m_pBuffer.reset();
}

void CSoundShard::Stop() {
  if (m_pBuffer) m_pBuffer->Stop();
}

bool CSoundShard::IsPlaying() const {
  uint32_t status = 0;
  return m_pBuffer && m_pBuffer->GetStatus(status) && (status & platform::sound::kStatusPlaying) != 0;
}
