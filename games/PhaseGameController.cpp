/*
 * Turns the loaded character records into menu entries whose command text opens the status window.
 * Reviving the controller sets phase 0, which closes that window and refills the selector; picking
 * an entry then runs through the command system, not through this class. The console commands at
 * the end only switch the current game by name. Selector, status window and resource controller
 * are globals that may be null, and each is tested before use.
 */
#include "games/PhaseGameController.h"

#include <cstdio>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"

CPhaseGameController* g_pPhaseGameController = nullptr;

CPhaseGameController::CPhaseGameController() = default;
CPhaseGameController::~CPhaseGameController() = default;

void CPhaseGameController::Reset() {
  // Revive reads this flag, so a revive made by the base reset does not build the menu as well.
  m_Resetting = true;
  CGameController::Reset();
  m_Resetting = false;
}

void CPhaseGameController::Revive() {
  CObjectBase::Revive();
  if (!m_Resetting) SetPhase(0);
}

void CPhaseGameController::SetPhase(int32_t phase) {
  m_Phase = phase;
  if (phase == 0) BuildMenu();
}

bool CPhaseGameController::CharacterCommand(const std::string& fileName, std::string& out) {
  for (unsigned char c : fileName) {
    // The name is pasted into a command line: "a;b" would end the Setup statement after "a" and
    // leave "b" as a statement of its own.
    if (c == ';' || c == ',' || c < 0x20 || c == 0x7f) {
      GetStdUtils().Report("CPhaseGameController Record Skipped", fileName.c_str());
      return false;
    }
  }
  char text[1024];
  std::snprintf(text, sizeof text, "StatusWindow.Setup, StatusWindow::MODE_CHARACTER, %s; StatusWindow.Show;",
                fileName.c_str());
  out = text;
  return true;
}

void CPhaseGameController::BuildMenu() {
  if (g_pStatusWindow) g_pStatusWindow->Close();
  if (!g_pSelector) return;
  g_pSelector->Clear();
  const int32_t count = g_pResourceController ? g_pResourceController->GetCount(RESOURCE_PARAMETER, RESOURCE_PRIMARY) : 0;
  for (int32_t i = 0; i < count; ++i) {
    auto* record = dynamic_cast<CPlayerParameterConst*>(
        g_pResourceController->GetResourceAt(RESOURCE_PARAMETER, RESOURCE_PRIMARY, i));
    // The cast gives null for a resource of another type, which is passed over like a record
    // outside category 0.
    if (!record || record->m_CategoryID != 0) continue;
    std::string fileName, command;
    StdUtils::GetFileName(fileName, record->GetPath().c_str());
    if (!CharacterCommand(fileName, command)) continue;
    g_pSelector->AddCommandItem(record->m_UnitName.first.c_str(), command.c_str());
  }
  g_pSelector->Open();
}

// ---------------------------------------------------------------------------
// "System.PGC" commands: showing the phase game selects it, hiding it leaves
// no game current.

namespace {

void Show(const CommandStatement&) { ExecuteGameSetup("Phase"); }
void Hide(const CommandStatement&) { ExecuteGameSetup("NULL"); }

}  // namespace

void RegisterPhaseGameCommands(CCommandTable& table) {
  table.Group("System").Add("PGC.Show", Show).Add("PGC.Enable", Show).Add("PGC.Hide", Hide).Add("PGC.Disable", Hide);
}
