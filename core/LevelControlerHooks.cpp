/*
 * Fills the hook table through which a level change reaches the overlay, the scene containers, the
 * menu and the login panel. Each default looks up its global object when called, not when the
 * table is built, so the table can be filled before those objects exist, and a null object makes
 * the call do nothing. CLevelControler calls the hooks while it defers a change, resets the scene
 * and warms up the first frame.
 */
#include "core/LevelControlerHooks.h"

#include "online/UILogin.h"
#include "render/FadeOut.h"
#include "render/LensFlare.h"
#include "render/SimpleMeshes.h"
#include "render/SimpleTextTextures2D.h"
#include "render/SimpleTextures.h"
#include "render/SimpleTextures2D.h"
#include "render/SimpleTexts2D.h"
#include "render/TransitionController.h"
#include "ui/MouseCursor.h"
#include "ui/OSBarWindow.h"
#include "ui/Selector.h"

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

void ClearTexts2D() {
  if (g_pSimpleTexts2D) g_pSimpleTexts2D->Clear();
}

// A deferred change passes its countdown as the delay: a 0.5 s fade at 60 frames per second
// arrives as 30, with a null texture and life and fade 0.
void StartFadeOut(const char* texture, int32_t delay, int32_t life, int32_t fade, float c0, float c1, float c2,
                  float c3) {
  if (g_pTransitionController) g_pTransitionController->StartFadeOut(texture, delay, life, fade, c0, c1, c2, c3);
}

void ClearTransitions() {
  if (g_pTransitionController) g_pTransitionController->Clear();
}

void ClearSelector() {
  if (g_pSelector) g_pSelector->Clear();
}

// While this hook is set, ResetScene closes the menu through it and does not call Kill on it.
void CloseSelector() {
  if (g_pSelector) g_pSelector->Close();
}

void SetupLensFlare() {
  if (g_pLensFlare) g_pLensFlare->Setup();
}

// Runs between BeginWarmUp and EndWarmUp, so a draw added here must not advance or change its
// object.
void WarmUpOverlay() {
  if (g_pSimpleTextTextures2D) g_pSimpleTextTextures2D->Render2D();
  if (g_pSelector) g_pSelector->Render2D();
  // Only fade-outs: a green noise takes random numbers as it draws.
  if (g_pTransitionController)
    for (CTransition* t : g_pTransitionController->Transitions())
      if (dynamic_cast<CFadeOut*>(t)) t->Render2D();
  // The sprites alone: the list draws each in its update.
  if (g_pSimpleTextures2DFront)
    for (CSimpleTexture2D* sprite : g_pSimpleTextures2DFront->Children()) sprite->Render();
  // The bar's skins are placed and drawn, nothing else.
  if (g_pOSBarWindow && g_pOSBarWindow->m_Active) g_pOSBarWindow->DrawSkins();
  if (g_pMouseCursor) g_pMouseCursor->Render2D();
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
  hooks.ClearTexts2D = ClearTexts2D;
  hooks.StartFadeOut = StartFadeOut;
  hooks.ClearTransitions = ClearTransitions;
  hooks.ClearSelector = ClearSelector;
  hooks.CloseSelector = CloseSelector;
  // Without a panel the answer is false.
  hooks.LoginHeld = [] { return g_pUILogin && g_pUILogin->IsLoggedIn(); };
  hooks.SetupLensFlare = SetupLensFlare;
  hooks.WarmUpOverlay = WarmUpOverlay;
  return hooks;
}

LevelChangeHooks g_LevelChangeHooks = DefaultLevelChangeHooks();
