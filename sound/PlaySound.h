#pragma once
#include "platform/d3dx/Math.h"

class CSound;
class CSoundShard;

// The sound resource of that kind (2 sound effect, 7 music) and name, or
// null.
CSound* FindSound(int kind, const char* name);

// The by-name play operations: each finds the sound effect (resource kind
// 2) and does nothing when there is none. A null position always plays
// non-positional.
void PlaySoundByName(const char* name, const d3dx::Vector3& position);  // positional, once, kept
void PlaySoundByName(const char* name);                                  // non-positional, once, kept
void PlaySoundByName(const char* name, const d3dx::Vector3* position, bool loop, bool nonPositional, bool keep);

// Null for a null sound; otherwise CSound::Play.
CSoundShard* PlaySoundEx(CSound* sound, const d3dx::Vector3* position, bool loop, bool nonPositional, bool keep);
// CSound::PlayDirect for a sound that may be null.
void PlaySoundDirect(CSound* sound);
