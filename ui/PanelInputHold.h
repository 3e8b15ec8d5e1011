#pragma once
#include <cstdint>

class CObject;

// What an open panel holds of the input controller: a place on the modal
// stack (the panel alone receives the input) and one share of the
// normal-axis count (the arrow keys steer, whatever is bound). Every panel
// (menus, dialogs, the status window, the message game, the run game, the
// login panel) keeps one of these and calls Take when it opens and Release
// when it closes.
//
// Each hold is taken once and given back once: opening an open panel does
// not push it again nor raise the count again, and closing a closed panel
// changes nothing. A panel left on the stack after it closed would take all
// input from everything else; a count left raised would keep the arrow keys
// over the game's own keys.
//
// Opening and closing also hold over what is down at that moment
// (CInputController::HoldOverPresses): a key or button that is down when a
// panel opens or closes counts for what comes next only once it has been
// released.
//
// The holds act on the input controller of the moment (g_pInputController);
// without one nothing is held.
class CPanelInputHold {
 public:
  enum Kind : uint8_t {
    kModal = 1,       // on the modal stack while open
    kNormalAxis = 2,  // one share of the normal-axis count while open
  };

  explicit CPanelInputHold(uint8_t kinds) : m_Kinds(kinds) {}
  // Gives back whatever is still held.
  ~CPanelInputHold();
  CPanelInputHold(const CPanelInputHold&) = delete;
  CPanelInputHold& operator=(const CPanelInputHold&) = delete;

  // The panel opens: it goes on the modal stack unless it is there already,
  // and the count goes up by one unless this hold has raised it already.
  void Take(CObject* panel);
  // The panel closes: it leaves the modal stack once, and the count goes
  // down by one (never below 0) when this hold had raised it.
  void Release();

  bool OnModalStack() const { return m_pStacked != nullptr; }
  bool HoldsNormalAxis() const { return m_HoldsAxis; }

 private:
  uint8_t m_Kinds;
  CObject* m_pStacked = nullptr;  // the panel as pushed; not owned
  bool m_HoldsAxis = false;
};
