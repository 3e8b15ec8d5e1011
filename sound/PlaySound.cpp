/*
 * Looks sounds up by kind and name in the resource controller and starts them through CSound. The
 * by-name functions share one lookup and drop what Play returns, while PlaySoundEx hands it back
 * to the caller.
 */
#include "sound/PlaySound.h"

#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "sound/Sound.h"

CSound* FindSound(int kind, const char* name) {
  if (!name || !g_pResourceController) return nullptr;
  // The cast turns a resource of another class into null, so callers treat it like a missing one.
  return dynamic_cast<CSound*>(g_pResourceController->GetResource(kind, name));
}

namespace {
CSound* FindSoundEffect(const char* name) { return FindSound(RESOURCE_SOUND_EFFECT, name); }
}  // namespace

void PlaySoundByName(const char* name, const d3dx::Vector3& position) {
  // The three flags are loop, non-positional and keep, in that order.
  if (CSound* sound = FindSoundEffect(name)) sound->Play(&position, false, false, true);
}

void PlaySoundByName(const char* name) {
  if (CSound* sound = FindSoundEffect(name)) sound->Play(nullptr, false, true, true);
}

void PlaySoundByName(const char* name, const d3dx::Vector3* position, bool loop, bool nonPositional, bool keep) {
  if (CSound* sound = FindSoundEffect(name)) sound->Play(position, loop, nonPositional || !position, keep);
}

CSoundShard* PlaySoundEx(CSound* sound, const d3dx::Vector3* position, bool loop, bool nonPositional, bool keep) {
  if (!sound) return nullptr;
  return sound->Play(position, loop, nonPositional || !position, keep);
}

void PlaySoundDirect(CSound* sound) {
  if (sound) sound->PlayDirect();
}
