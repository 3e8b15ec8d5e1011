#pragma once
#include "core/Object.h"

// The crash-glass effect, drawn and updated right after the scene passes.
// It is created dead and nothing starts it yet, so it shows nothing.
class CCrashGlass : public CObject {
 public:
  CCrashGlass();
  ~CCrashGlass() override;
};

// The one instance, created and deleted by the engine object.
extern CCrashGlass* g_pCrashGlass;
