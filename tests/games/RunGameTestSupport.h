#pragma once
// The run game under test: its own controller as the engine's one, a player
// unit 0 of its own as the runner, and the panel fixture's input
// controller. Set up, reset (the set-up opens the main menu) with the menu
// closed again.
#include <memory>

#include "games/Player.h"
#include "games/RunGameController.h"
#include "tests/ui/PanelTestSupport.h"

namespace run_test {

class RunGameFixture : public panel_test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    savedRunner_ = g_pPlayers[0];
    runner_ = std::make_unique<CPlayer>();
    g_pPlayers[0] = runner_.get();
    savedGame_ = g_pRunGameController;
    BeforeReset();
    game_ = std::make_unique<CRunGameController>();
    g_pRunGameController = game_.get();
    game().Reset();
    game().m_MainMenu.Close();
  }
  void TearDown() override {
    game_.reset();
    g_pRunGameController = savedGame_;
    g_pPlayers[0] = savedRunner_;
    PanelTest::TearDown();
  }
  // What the game's set-up should find in place.
  virtual void BeforeReset() {}

  CRunGameController& game() { return *game_; }
  CPlayer& runner() { return *runner_; }

  std::unique_ptr<CPlayer> runner_;
  std::unique_ptr<CRunGameController> game_;

 private:
  CPlayer* savedRunner_ = nullptr;
  CRunGameController* savedGame_ = nullptr;
};

}  // namespace run_test
