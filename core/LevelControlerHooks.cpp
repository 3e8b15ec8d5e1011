#include "core/LevelControlerHooks.h"

#include "render/LensFlare.h"
#include "render/SimpleMeshes.h"
#include "render/SimpleTextTextures2D.h"
#include "render/SimpleTextures.h"
#include "render/SimpleTextures2D.h"

namespace {

void ClearActors() {
  if (g_pActors) g_pActors->Clear();
}

void ClearBGActors() {
  if (g_pBGActors) g_pBGActors->Clear();
}

void ClearTextTextures2D() {
  if (g_pSimpleTextTextures2D) g_pSimpleTextTextures2D->Clear();
}

void ClearFrontTextures2D() {
  if (g_pSimpleTextures2DFront) g_pSimpleTextures2DFront->Clear();
}

void ClearBackTextures2D() {
  if (g_pSimpleTextures2DBack) g_pSimpleTextures2DBack->Clear();
}

void ClearTextures3D() {
  if (g_pSimpleTextures) g_pSimpleTextures->Clear();
}

void SetupLensFlare() {
  if (g_pLensFlare) g_pLensFlare->Setup();
}

}  // namespace

LevelChangeHooks DefaultLevelChangeHooks() {
  LevelChangeHooks hooks;
  hooks.ClearActors = ClearActors;
  hooks.ClearBGActors = ClearBGActors;
  hooks.ClearTextTextures2D = ClearTextTextures2D;
  hooks.ClearFrontTextures2D = ClearFrontTextures2D;
  hooks.ClearBackTextures2D = ClearBackTextures2D;
  hooks.ClearTextures3D = ClearTextures3D;
  hooks.SetupLensFlare = SetupLensFlare;
  return hooks;
}

LevelChangeHooks g_LevelChangeHooks = DefaultLevelChangeHooks();
