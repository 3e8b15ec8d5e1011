#pragma once
#include "core/Object.h"

// The screen fader.
class CFader : public CObject {
 public:
  CFader();
  ~CFader() override;
};

// The one instance, created and deleted by the engine object.
extern CFader* g_pFader;
