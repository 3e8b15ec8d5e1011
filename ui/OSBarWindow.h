#pragma once
#include "ui/Window.h"

// The bottom bar, a front window of the window controller, activated at start-up.
// It lives until the end of the process.
class COSBarWindow : public CWindow {
 public:
  COSBarWindow();
  ~COSBarWindow() override;
};

// The one instance, created by the engine object at start-up.
extern COSBarWindow* g_pOSBarWindow;
