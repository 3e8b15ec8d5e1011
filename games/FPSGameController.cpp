#include "games/FPSGameController.h"

#include "core/CommandStatement.h"
#include "core/CommandTable.h"

CFPSGameController* g_pFPSGameController = nullptr;

CFPSGameController::CFPSGameController() { Kill(); }
CFPSGameController::~CFPSGameController() = default;

// ---------------------------------------------------------------------------
// "System.FPSGC" rows: showing the first-person mode selects it, hiding it
// leaves no game current.

namespace {

void Show(const CommandStatement&) { ExecuteGameSetup("FPS"); }
void Hide(const CommandStatement&) { ExecuteGameSetup("NULL"); }

}  // namespace

void RegisterFPSGameCommands(CCommandTable& table) {
  table.Group("System")
      .Add("FPSGC.Show", Show)
      .Add("FPSGC.Enable", Show)
      .Add("FPSGC.Hide", Hide)
      .Add("FPSGC.Disable", Hide);
}
