#pragma once
#include "core/GameController.h"

// The controller of scripted demonstrations: letterbox bars over the scene,
// and every new button press handed to the level script's "OnButtonPressed",
// whose returned command text runs. The script decides what happens.
class CDemoGameController : public CGameController {
 public:
  // Height of each letterbox bar, in virtual screen pixels.
  static constexpr int32_t kBarHeight = 96;

  CDemoGameController();
  ~CDemoGameController() override;

  // A black bar across the top and one across the bottom of the virtual
  // screen.
  void Draw2D() override;
  // Each of the 16 buttons pressed this frame (held now, not held in the
  // previous frame), in button order, raises "OnButtonPressed" with its
  // number, once the controller is older than one second of frames. Presses
  // before that are dropped, and a button held over that moment raises
  // nothing until it is pressed again.
  void OnInput(CInputController* input) override;
};

// The one instance, created and deleted by the engine object.
extern CDemoGameController* g_pDemoGameController;
