/*
 * Holds the playing copies of sounds until they finish and runs sound requests at the next update.
 * Play code hands its copies to the live list, and AddRequest fills the queue. Update first prunes
 * the live list, then drains the queue. The first instance publishes itself in g_pSoundController
 * and fills the form and renderer hooks, so those callers can play a sound by name.
 */
#include "sound/SoundController.h"

#include <vector>

#include "core/Form.h"
#include "render/RendererHooks.h"
#include "resources/ResourceKinds.h"
#include "sound/BGM.h"
#include "sound/PlaySound.h"
#include "sound/Sound.h"

CSoundController* g_pSoundController = nullptr;

namespace {

// The sounds the main window and the renderer play by name: the camera
// shutter of a screenshot, the refusal of the dialog-box mode.
void PlayEffectOnce(const char* name) { PlaySoundByName(name); }
void PlayEffectDirect(const char* name) { PlaySoundDirect(FindSound(RESOURCE_SOUND_EFFECT, name)); }

}  // namespace

CSoundController::CSoundController() {
  // While one instance exists, a further one takes neither the global pointer nor the hooks.
  if (g_pSoundController) return;
  g_pSoundController = this;
  g_FormHooks.PlaySoundEffect = PlayEffectOnce;
  g_RendererHooks.PlaySound = PlayEffectDirect;
}

CSoundController::~CSoundController() {
  if (g_pSoundController == this) g_pSoundController = nullptr;
  if (g_FormHooks.PlaySoundEffect == PlayEffectOnce) g_FormHooks.PlaySoundEffect = nullptr;
  if (g_RendererHooks.PlaySound == PlayEffectDirect) g_RendererHooks.PlaySound = nullptr;
}

int32_t CSoundController::Update() {
  const int32_t state = CObject::Update();
  // IsPlaying is also false when the status cannot be read, so such a copy is deleted too.
  std::erase_if(m_Live, [](const std::unique_ptr<CSoundShard>& shard) { return !shard->IsPlaying(); });
  // A request may queue another one; those wait for the next update.
  std::vector<std::unique_ptr<CSoundQueue>> requests;
  // Running the requests from m_Queue itself would break the loop, since a push_back may move its
  // storage.
  requests.swap(m_Queue);
  for (const auto& request : requests) {
    if (request->m_Kind == CSoundQueue::kMakeBGM) {
      PlayBGM(request->m_pSound);
    } else if (request->m_Kind == CSoundQueue::kPlayOnce && request->m_pSound) {
      request->m_pSound->Play(&request->m_Position, false, true, true);
    }
  }
  return state;
}

// Queued requests stay and still run at the next update.
void CSoundController::StopAll() {
  for (auto& shard : m_Live) shard->Stop();
  m_Live.clear();
}

void CSoundController::AddRequest(int kind, CSound* sound, const d3dx::Vector3& position) {
  auto request = std::make_unique<CSoundQueue>();
  request->m_Kind = kind;
  request->m_pSound = sound;
  request->m_Position = position;
  m_Queue.push_back(std::move(request));
}

// Requests hold bare pointers; the CSound destructor calls this so that no queued one outlives its
// sound.
void CSoundController::ForgetSound(const CSound* sound) {
  std::erase_if(m_Queue, [sound](const std::unique_ptr<CSoundQueue>& r) { return r->m_pSound == sound; });
}
