/*
 * Resolves the step sounds by name into a table with the same indices as kNames, so both must keep
 * one order. Until BindResources has run each entry is null, and Clear forgets the pointers
 * without deleting the sounds.
 */
#include "games/FootstepSounds.h"

#include "resources/ResourceKinds.h"
#include "sound/PlaySound.h"

namespace {

// The last one is the deep landing on either ground.
const char* const kNames[CFootstepSounds::kCount] = {"step_run", "step_jump", "step_land", "step_deepland",
                                                     "dirt_run", "dirt_jump", "dirt_land", "step_deepland"};

}  // namespace

const char* CFootstepSounds::Name(int index) { return index >= 0 && index < kCount ? kNames[index] : ""; }

void CFootstepSounds::BindResources() {
  for (int i = 0; i < kCount; ++i) m_Sounds[i] = FindSound(RESOURCE_SOUND_EFFECT, kNames[i]);
}

void CFootstepSounds::Clear() {
  for (CSound*& sound : m_Sounds) sound = nullptr;
}
