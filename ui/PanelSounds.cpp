/*
 * Tells the listener a sound's name before playing it, so a name without a sound is reported too.
 */
#include "ui/PanelSounds.h"

#include "sound/PlaySound.h"

void (*g_PanelSoundListener)(const char* name) = nullptr;

void PlayPanelSound(const char* name) {
  if (g_PanelSoundListener) g_PanelSoundListener(name);
  PlaySoundByName(name);
}

void PlayPanelSound(CSound* sound, const char* name) {
  if (g_PanelSoundListener) g_PanelSoundListener(name);
  PlaySoundEx(sound, nullptr, false, true, true);
}
