#pragma once
#include "ui/UISelector.h"

class CRunGameController;

// The run game's main menu: "Start", "Replay", "Manual" and "Quit".
class CUIRunGameMainSelector : public CUISelector {
 public:
  CUIRunGameMainSelector() = default;
  ~CUIRunGameMainSelector() override = default;

  // Closes the menu.
  void OnCancel() override;
  // Acts on the row under the cursor.
  void OnSelect() override;

  CRunGameController* m_pOwner = nullptr;
};
