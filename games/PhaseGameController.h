#pragma once
#include <cstdint>
#include <string>

#include "core/GameController.h"

class CCommandTable;

// The phase game, a character browser: made current, it fills the global
// command menu with one entry per character record (unit parameter records
// of category 0 among the start-up resources) and opens it; an entry opens
// the status window on that character. No drawing, input or update of its
// own.
class CPhaseGameController : public CGameController {
 public:
  CPhaseGameController();
  ~CPhaseGameController() override;

  // The controller reset; the revive inside it only revives the life state,
  // so one selection builds the menu once.
  void Reset() override;
  // The plain revive, then phase 0 (the menu built and opened).
  void Revive() override;
  // Stores the phase; phase 0 closes the status window and builds the menu
  // from scratch, then opens it. Other phases change nothing else.
  void SetPhase(int32_t phase);

  // The menu entry's command text for a record's file name; false, with a
  // log line, for a name that would add or cut statements (";", "," or a
  // control character) and so gets no entry.
  static bool CharacterCommand(const std::string& fileName, std::string& out);

  int32_t m_Phase = -1;

 private:
  void BuildMenu();

  bool m_Resetting = false;
};

// The one instance, created and deleted by the engine object.
extern CPhaseGameController* g_pPhaseGameController;

// The "System.PGC" rows.
void RegisterPhaseGameCommands(CCommandTable& table);
