// "GC.Setup" with every game's name: the direction keys it leaves (arrow
// keys, W, S, A, D, or as they were) and the controller it makes current;
// the keys driving the input state's axes after the first-person mode and
// after a game that brings the arrows back; the "System.FPSGC" rows.
#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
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
#include "platform/input/InputFeed.h"
#include "platform/input/KeyCodes.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "ui/InputController.h"

namespace {

using assembleror_test::InterpreterTest;
using namespace platform::input;

class GameKeyPresetsTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // The braces fill the struct by position, so a new controller must be added at the same place
    // here and in the declaration of saved_, and also be restored in TearDown.
    saved_ = {g_pInputController,     g_pShootingGameController, g_pMineSweeperGameController,
              g_pPFShootingGameController, g_pPhaseGameController, g_pDemoGameController,
              g_pFPSGameController,    g_pTPSGameController,      g_pRunGameController,
              g_pDungeonGameController};
    g_pInputController = &input;
    g_pShootingGameController = &shooting;
    g_pMineSweeperGameController = &mineSweeper;
    g_pPFShootingGameController = &pfShooting;
    g_pPhaseGameController = &phase;
    g_pDemoGameController = &demo;
    g_pFPSGameController = &fps;
    g_pTPSGameController = &tps;
    g_pRunGameController = &run;
    g_pDungeonGameController = &dungeon;
    // The message game is reached through the engine's member and not through a global of its own,
    // so it is created here and has to be deleted by hand.
    engine.m_pEroGameController = new CEroGameController();
  }
  void TearDown() override {
    g_pInputController = saved_.input;
    g_pShootingGameController = saved_.shooting;
    g_pMineSweeperGameController = saved_.mineSweeper;
    g_pPFShootingGameController = saved_.pfShooting;
    g_pPhaseGameController = saved_.phase;
    g_pDemoGameController = saved_.demo;
    g_pFPSGameController = saved_.fps;
    g_pTPSGameController = saved_.tps;
    g_pRunGameController = saved_.run;
    g_pDungeonGameController = saved_.dungeon;
    delete engine.m_pEroGameController;
    // The pointer is cleared because the engine outlives this call and is destroyed with the
    // fixture.
    engine.m_pEroGameController = nullptr;
    InterpreterTest::TearDown();
  }

  CEngine engine;
  CInputController input;
  CShootingGameController shooting;
  CMineSweeperGameController mineSweeper;
  CPFShootingGameController pfShooting;
  CPhaseGameController phase;
  CDemoGameController demo;
  CFPSGameController fps;
  CTPSGameController tps;
  CRunGameController run;
  CDungeonGameController dungeon;

 private:
  struct {
    CInputController* input;
    CShootingGameController* shooting;
    CMineSweeperGameController* mineSweeper;
    CPFShootingGameController* pfShooting;
    CPhaseGameController* phase;
    CDemoGameController* demo;
    CFPSGameController* fps;
    CTPSGameController* tps;
    CRunGameController* run;
    CDungeonGameController* dungeon;
  } saved_{};
};

enum class Keys { kArrows, kWASD, kUnchanged };

TEST_F(GameKeyPresetsTest, EveryNameSetsItsKeysAndItsController) {
  struct Case {
    const char* name;
    Keys keys;
    CGameController* controller;
  };
  // Two names, PFShooting and PFSGC, select the same controller. A name that matches no game
  // leaves no controller current, just as NULL does, and doesn't touch the keys.
  const Case cases[] = {
      {"Shooting", Keys::kArrows, &shooting},
      {"MineSweeper", Keys::kArrows, &mineSweeper},
      {"PFShooting", Keys::kArrows, &pfShooting},
      {"PFSGC", Keys::kArrows, &pfShooting},
      {"Phase", Keys::kArrows, &phase},
      {"Demo", Keys::kUnchanged, &demo},
      {"FPS", Keys::kWASD, &fps},
      {"TPS", Keys::kUnchanged, &tps},
      {"Run", Keys::kUnchanged, &run},
      {"Eroge", Keys::kUnchanged, engine.m_pEroGameController},
      {"Dungeon", Keys::kArrows, &dungeon},
      {"NULL", Keys::kUnchanged, nullptr},
      {"fps", Keys::kUnchanged, nullptr},  // names are case-sensitive
      {"", Keys::kUnchanged, nullptr},
  };
  const int32_t arrows[4] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
  const int32_t wasd[4] = {kKeyW, kKeyS, kKeyA, kKeyD};
  for (const Case& c : cases) {
    // Each name runs from both key sets, because one start can't tell a preset from keys left
    // alone: Demo started from the arrows ends with the arrows, exactly as Shooting does.
    for (bool wasdBefore : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (wasdBefore ? ", from W, S, A, D" : ", from the arrows"));
      if (wasdBefore)
        input.SetWASDKeys();
      else
        input.SetArrowKeys();
      // Killing the controller first makes the later check meaningful; otherwise it could still be
      // alive from the pass before.
      if (c.controller) c.controller->Kill();
      // The space after the comma is part of the test: the name must still match with it there.
      Run(std::string("GC.Setup, ") + c.name);
      // FPS expects W, S, A, D from either start and Dungeon expects the arrows from either start,
      // while TPS expects whichever set was there before.
      const bool expectWASD = c.keys == Keys::kWASD || (c.keys == Keys::kUnchanged && wasdBefore);
      const int32_t* expected = expectWASD ? wasd : arrows;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(input.m_DirectionKeys[k], expected[k]) << "direction " << k;
      EXPECT_EQ(GetCurrentGameController(), c.controller);
      if (c.controller) {
        EXPECT_FALSE(c.controller->IsDead()) << "selected controllers are revived";
      }
    }
  }
  // The unknown names have run by now as well, so a wrong game name must not be reported as an
  // invalid command.
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(GameKeyPresetsTest, TheKeysThatDriveTheAxes) {
  // Key states now come from the test's feed and not from a real keyboard. The mode reaches beyond
  // this fixture, so it is switched off again at the end.
  SetFeedMode(true);
  ASSERT_TRUE(input.Initialize(nullptr, false, true, false));
  auto y = [&](int32_t key) {
    // The reset releases the key of the previous call, so the returned axis value belongs to this
    // one key, and 0 means that the key doesn't drive the axis.
    Feed().Reset();
    Feed().SetKey(key, true);
    input.Update(0);
    return input.GetState(0).m_Y;
  };
  // The selections build on each other: FPS sets W, S, A, D, TPS has to inherit them, and Dungeon
  // has to replace them. Changing the order would change what each check proves.
  Run("GC.Setup, FPS");
  EXPECT_GT(y(kKeyW), 0) << "W moves the y axis up";
  EXPECT_EQ(y(kKeyUp), 0) << "the up arrow no longer does";
  EXPECT_LT(y(kKeyS), 0);
  Run("GC.Setup, TPS");
  EXPECT_GT(y(kKeyW), 0) << "the third-person game keeps W, S, A, D";
  Run("GC.Setup, Dungeon");
  EXPECT_GT(y(kKeyUp), 0) << "the dungeon brings the arrows back";
  EXPECT_EQ(y(kKeyW), 0);
  SetFeedMode(false);
}

TEST_F(GameKeyPresetsTest, SystemFPSGCRowsAndTheDeadStart) {
  CFPSGameController fresh;
  EXPECT_TRUE(fresh.IsDead()) << "made dead at start-up";
  struct Case {
    const char* statement;
    bool current;
  };
  // Hide and Disable each follow a row that selected the game, so finding no current controller
  // shows that they really deselect it.
  const Case cases[] = {{"System.FPSGC.Show", true},
                        {"System.FPSGC.Hide", false},
                        {"System.FPSGC.Enable", true},
                        {"System.FPSGC.Disable", false}};
  for (const Case& c : cases) {
    // The arrows are set again before every row. The up arrow expected after Hide and Disable
    // therefore means that these rows leave the keys alone, not that they bring the arrows back.
    input.SetArrowKeys();
    Run(c.statement);
    EXPECT_EQ(GetCurrentGameController(), c.current ? &fps : nullptr) << c.statement;
    EXPECT_EQ(input.m_DirectionKeys[CInputController::kUp], c.current ? kKeyW : kKeyUp) << c.statement;
  }
  EXPECT_FALSE(Logged("Invalid Command"));
}

}  // namespace
