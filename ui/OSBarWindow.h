#pragma once
#include "ui/Window.h"

// The bottom bar, a front window of the window controller, activated at
// start-up: the skins "osbarwindowblankskin" and "osbarwindowskin" along the
// bottom of the screen, with a button that shows and hides the skill window.
// It lives until the end of the process.
class COSBarWindow : public CWindow {
 public:
  static constexpr int32_t kHeight = 28;
  // The hit area and the skins: the skill button's click area ends at 281.
  static constexpr int32_t kWidth = 288;

  COSBarWindow();
  ~COSBarWindow() override;

  // A click on the skill button (154..281, 5..26) toggles the skill window;
  // nothing else.
  void OnMouse(int32_t kind, int32_t a, int32_t b) override;
  // The two skins along the bottom; they only read the screen's size (a
  // level's load draws them ahead, where nobody sees).
  void DrawSkins() override;
};

// The one instance, created by the engine object at start-up.
extern COSBarWindow* g_pOSBarWindow;
