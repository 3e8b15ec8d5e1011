#pragma once

class CSound;

// Background music: one current music, switched through the sound
// controller's queue, at one music volume (linear scale, 10000 full).
extern int g_BGMVolume;

// The controller makes the sound the music at its next update.
void QueueBGM(CSound* sound);
// Makes the sound the current music now, from its beginning; nothing for a
// sound that is not streamed or has no buffer, or that is the current music
// and playing.
void PlayBGM(CSound* sound);
// Stops the current music; it stays the current music.
void StopBGM();
// Sets the current music's linear volume to the music volume.
void ApplyBGMVolume();
// Null at start, and again once the current music is unloaded or deleted.
CSound* GetCurrentBGM();
// Called by a sound being unloaded or deleted.
void ForgetBGM(const CSound* sound);
