#pragma once
#include "core/Object.h"

// The status window: a permanent input listener, drawn in the scene passes
// and in the overlay.
class CStatusWindow : public CObject {
 public:
  CStatusWindow();
  ~CStatusWindow() override;
};

// The one instance, created and deleted by the engine object.
extern CStatusWindow* g_pStatusWindow;
