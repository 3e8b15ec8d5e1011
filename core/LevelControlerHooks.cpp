#include "core/LevelControlerHooks.h"

#include "render/SimpleMeshes.h"

namespace {

void ClearActors() {
  if (g_pActors) g_pActors->Clear();
}

void ClearBGActors() {
  if (g_pBGActors) g_pBGActors->Clear();
}

}  // namespace

LevelChangeHooks DefaultLevelChangeHooks() {
  LevelChangeHooks hooks;
  hooks.ClearActors = ClearActors;
  hooks.ClearBGActors = ClearBGActors;
  return hooks;
}

LevelChangeHooks g_LevelChangeHooks = DefaultLevelChangeHooks();
