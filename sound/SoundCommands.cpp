// The "Audio" command rows: sound effects by name, the music queue and its
// volume, ambience loops and the ignore-distance mode.
#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/ScreenMetrics.h"
#include "render/SimpleTextures2D.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "sound/AudioControler.h"
#include "sound/BGM.h"
#include "sound/PlaySound.h"
#include "sound/Sound.h"
#include "sound/SoundController.h"

namespace {

// The music's title picture, "bgmtitle_" + name, when that texture exists:
// an unnamed sprite near the bottom left of the front 2D list that appears
// after 6 s, stays 8 s and fades for 6 s.
void ShowMusicTitle(const char* name) {
  if (!name || !g_pResourceController || !g_pSimpleTextures2DFront) return;
  const std::string title = std::string("bgmtitle_") + name;
  auto* texture = dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, title.c_str()));
  if (!texture) return;
  const d3dx::Vector3 position(32.0f, static_cast<float>(g_ScreenMetrics.virtualHeight - 64), 0.0f);
  g_pSimpleTextures2DFront->AddTexture(&position, texture, 360, 480, 360);
}

// A missing name is reported ("GetValue - Invalid ID") and plays nothing.
void PlayEffect(const CommandStatement& s) { PlaySoundDirect(FindSound(RESOURCE_SOUND_EFFECT, s.ReportedText(1))); }

// The argument is read and not used.
void ResetEffects(const CommandStatement& s) {
  [[maybe_unused]] const char* unused = s.Text(1);
  if (g_pResourceController) g_pResourceController->ReloadKind(RESOURCE_SOUND_EFFECT);
}

void PlayMusic(const CommandStatement& s) {
  const char* name = s.Text(1);
  if (CSound* music = FindSound(RESOURCE_MUSIC, name)) QueueBGM(music);
  ShowMusicTitle(name);
}

void StopMusic(const CommandStatement&) { StopBGM(); }

void SetMusicVolume(const CommandStatement& s) {
  g_BGMVolume = s.Int(1);
  ApplyBGMVolume();
}

void PlayAmbience(const CommandStatement& s) {
  PlaySoundEx(FindSound(RESOURCE_SOUND_EFFECT, s.Text(1)), nullptr, true, true, true);
}

// Every kept copy stops, not only the ambience.
void StopAmbience(const CommandStatement&) {
  if (g_pSoundController) g_pSoundController->StopAll();
}

void SetIgnoreDistanceMode(const CommandStatement& s) {
  const bool ignore = s.ReportedBool(1, false);
  if (g_pAudioControler) g_pAudioControler->m_IgnoreDistance = ignore;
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
