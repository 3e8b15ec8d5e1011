// "GC.Setup", name: which game controller is current. Every controller is
// made once at start-up, so selecting one only resets and revives it; a name
// that is none of them ("NULL") leaves no controller current.
#include <string_view>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/GameController.h"
#include "games/DemoGameController.h"
#include "games/DungeonGameController.h"
#include "games/EroGameController.h"
#include "games/FPSGameController.h"
#include "games/MineSweeperGameController.h"
#include "games/PFShootingGameController.h"
#include "games/PhaseGameController.h"
#include "games/RunGameController.h"
#include "games/ShootingGameController.h"
#include "games/TPSGameController.h"
#include "ui/InputController.h"

namespace {

enum class KeyPreset { kUnchanged, kArrows, kWASD };

struct GameName {
  std::string_view name;
  KeyPreset keys;
  CGameController* (*controller)();
};

const GameName kGames[] = {
    {"Shooting", KeyPreset::kArrows, []() -> CGameController* { return g_pShootingGameController; }},
    {"MineSweeper", KeyPreset::kArrows, []() -> CGameController* { return g_pMineSweeperGameController; }},
    {"PFShooting", KeyPreset::kArrows, []() -> CGameController* { return g_pPFShootingGameController; }},
    {"PFSGC", KeyPreset::kArrows, []() -> CGameController* { return g_pPFShootingGameController; }},
    {"Phase", KeyPreset::kArrows, []() -> CGameController* { return g_pPhaseGameController; }},
    {"Demo", KeyPreset::kUnchanged, []() -> CGameController* { return g_pDemoGameController; }},
    {"FPS", KeyPreset::kWASD, []() -> CGameController* { return g_pFPSGameController; }},
    {"TPS", KeyPreset::kUnchanged, []() -> CGameController* { return g_pTPSGameController; }},
    {"Run", KeyPreset::kUnchanged, []() -> CGameController* { return g_pRunGameController; }},
    {"Eroge", KeyPreset::kUnchanged,
     []() -> CGameController* { return g_pEngine ? g_pEngine->m_pEroGameController : nullptr; }},
    {"Dungeon", KeyPreset::kArrows, []() -> CGameController* { return g_pDungeonGameController; }},
};

void Setup(const CommandStatement& s) {
  const std::string_view name = s.TextView(1);
  for (const GameName& game : kGames) {
    if (name != game.name) continue;
    if (g_pInputController && game.keys == KeyPreset::kArrows) g_pInputController->SetArrowKeys();
    if (g_pInputController && game.keys == KeyPreset::kWASD) g_pInputController->SetWASDKeys();
    // A controller missing while the engine is only partly built selects
    // none, as an unknown name does.
    SelectGameController(game.controller());
    return;
  }
  SelectGameController(nullptr);
}

}  // namespace

void RegisterGameSelectionCommands(CCommandTable& table) { table.Group("GC").Add("Setup", Setup); }
