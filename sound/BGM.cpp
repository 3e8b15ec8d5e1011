/*
 * Keeps one sound as the current music and routes play, stop and volume changes to its stream
 * buffer. QueueBGM defers the switch through the sound controller, while PlayBGM switches at once.
 * The pointer is not owned, so a sound must go through ForgetBGM before it is destroyed.
 */
#include "sound/BGM.h"

#include "sound/Sound.h"
#include "sound/SoundController.h"
#include "sound/sslib2/StreamSoundBuffer.h"

int g_BGMVolume = 10000;

namespace {
CSound* g_pCurrentBGM = nullptr;
}

void QueueBGM(CSound* sound) {
  if (g_pSoundController) g_pSoundController->AddRequest(CSoundQueue::kMakeBGM, sound, d3dx::Vector3());
}

void PlayBGM(CSound* sound) {
  if (!sound) return;
  sslib2::CStreamSoundBuffer* stream = sound->GetStreamBuffer();
  if (!stream || !stream->GetBuffer()) return;
  // The current music, once stopped, gets past this test and so can be started again.
  if (sound == g_pCurrentBGM && stream->IsPlaying()) return;
  if (g_pCurrentBGM && g_pCurrentBGM->GetStreamBuffer()) g_pCurrentBGM->GetStreamBuffer()->Stop();
  stream->SetVolumeLinear(g_BGMVolume);
  stream->SetPan(0);
  stream->Play(true);
  g_pCurrentBGM = sound;
}

void StopBGM() {
  if (g_pCurrentBGM && g_pCurrentBGM->GetStreamBuffer()) g_pCurrentBGM->GetStreamBuffer()->Stop();
}

void ApplyBGMVolume() {
  if (g_pCurrentBGM && g_pCurrentBGM->GetStreamBuffer())
    g_pCurrentBGM->GetStreamBuffer()->SetVolumeLinear(g_BGMVolume);
}

CSound* GetCurrentBGM() { return g_pCurrentBGM; }

void ForgetBGM(const CSound* sound) {
  if (sound && sound == g_pCurrentBGM) g_pCurrentBGM = nullptr;
}
