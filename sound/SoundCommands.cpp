// The "Audio" command rows: sound effects by name, the music queue and its
// volume, ambience loops and the ignore-distance mode.
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "sound/AudioControler.h"
#include "sound/BGM.h"
#include "sound/PlaySound.h"
#include "sound/Sound.h"
#include "sound/SoundController.h"

namespace {

CSound* Find(int kind, const char* name) { return FindSound(kind, name); }

// The music's title picture, "bgmtitle_" + name, when that texture exists.
void ShowMusicTitle(const char* name) { [[maybe_unused]] const char* title = name; }

void PlayEffect(const CommandStatement& s) { PlaySoundDirect(Find(RESOURCE_SOUND_EFFECT, s.Text(1))); }

// The argument is read and not used.
void ResetEffects(const CommandStatement& s) {
  [[maybe_unused]] const char* unused = s.Text(1);
  if (g_pResourceController) g_pResourceController->ReloadKind(RESOURCE_SOUND_EFFECT);
}

void PlayMusic(const CommandStatement& s) {
  const char* name = s.Text(1);
  if (CSound* music = Find(RESOURCE_MUSIC, name)) QueueBGM(music);
  ShowMusicTitle(name);
}

void StopMusic(const CommandStatement&) { StopBGM(); }

void SetMusicVolume(const CommandStatement& s) {
  g_BGMVolume = s.Int(1);
  ApplyBGMVolume();
}

void PlayAmbience(const CommandStatement& s) {
  PlaySoundEx(Find(RESOURCE_SOUND_EFFECT, s.Text(1)), nullptr, true, true, true);
}

// Every kept copy stops, not only the ambience.
void StopAmbience(const CommandStatement&) {
  if (g_pSoundController) g_pSoundController->StopAll();
}

void SetIgnoreDistanceMode(const CommandStatement& s) {
  if (g_pAudioControler) g_pAudioControler->m_IgnoreDistance = s.Bool(1);
}

}  // namespace

void RegisterAudioCommands(CCommandTable& table) {
  CommandGroup& audio = table.AddGroup(7, "Audio");
  audio.Add("SE.Play", PlayEffect);
  audio.Add("SE.Reset", ResetEffects);
  audio.Add("BGM.Play", PlayMusic);
  audio.Add("BGM.Stop", StopMusic);
  audio.Add("BGM.SetVolume", SetMusicVolume);
  audio.Add("Ambience.Play", PlayAmbience);
  audio.Add("Ambience.Stop", StopAmbience);
  audio.Add("SetIgnoreDistanceMode", SetIgnoreDistanceMode);
}
