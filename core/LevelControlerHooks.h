#pragma once
#include <cstdint>

// The operations of other subsystems that a level change calls through
// hooks: the fade-out and the clearing of the transitions, the clear
// operations of the named containers and of the menu, the lens flare's
// set-up and the login panel's login state. The defaults
// (DefaultLevelChangeHooks) drive what exists already; the others are set
// by their owners when they land. A null hook does nothing (a null login
// query answers "no login held"). Everything else the change calls
// directly.
struct LevelChangeHooks {
  // CTransitionController::StartFadeOut (texture name or null, delay, life,
  // fade, the four colour values in the operation's order).
  void (*StartFadeOut)(const char* texture, int32_t delay, int32_t life, int32_t fade, float c0, float c1, float c2,
                       float c3) = nullptr;
  // CTransitionController::Clear: every running transition deleted.
  void (*ClearTransitions)() = nullptr;
  // The clear operation (every item deleted) of each named container.
  void (*ClearTextTextures2D)() = nullptr;   // CSimpleTextTextures2D
  void (*ClearTexts2D)() = nullptr;          // CSimpleTexts2D
  void (*ClearFrontTextures2D)() = nullptr;  // CSimpleTextures2D, front
  void (*ClearBackTextures2D)() = nullptr;   // CSimpleTextures2D, back
  void (*ClearTextures3D)() = nullptr;       // CSimpleTextures
  void (*ClearActors)() = nullptr;           // CSimpleMeshes, main actors
  void (*ClearBGActors)() = nullptr;         // CSimpleMeshes, background actors
  // CSelector::Clear (its entries emptied) and CSelector::Close.
  void (*ClearSelector)() = nullptr;
  void (*CloseSelector)() = nullptr;
  // CLensFlare::Setup, after its kill.
  void (*SetupLensFlare)() = nullptr;
  // Whether the login panel holds a login: its user text is not empty and
  // its login value is not 0.
  bool (*LoginHeld)() = nullptr;
  // The overlay's objects whose 2D draws only read them (named text
  // textures, the menu, fade-outs, front sprites), drawn once: a level's
  // load draws them where nobody sees, ahead of its first frame.
  void (*WarmUpOverlay)() = nullptr;
};
extern LevelChangeHooks g_LevelChangeHooks;

// The hooks with the defaults; g_LevelChangeHooks starts with them.
LevelChangeHooks DefaultLevelChangeHooks();
