#pragma once
#include "core/GameController.h"

class CCommandTable;

// The first-person mode: a controller without rules of its own. Made
// current ("GC.Setup, FPS") it puts the direction keys on W, S, A, D and
// leaves the scene to the level's scripts and the camera commands; it
// draws nothing and reacts to no button, and while it is current no other
// controller takes the input.
class CFPSGameController : public CGameController {
 public:
  // Dead until selected.
  CFPSGameController();
  ~CFPSGameController() override;
};

// The one instance, created and deleted by the engine object.
extern CFPSGameController* g_pFPSGameController;

// The "System.FPSGC" rows.
void RegisterFPSGameCommands(CCommandTable& table);
