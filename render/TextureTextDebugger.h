#pragma once
#include "core/Object.h"

// The debug view of the shared text texture, drawn in the overlay.
class CTextureTextDebugger : public CObject {
 public:
  CTextureTextDebugger();
  ~CTextureTextDebugger() override;
};

// The one instance, created and deleted by the engine object.
extern CTextureTextDebugger* g_pTextureTextDebugger;
