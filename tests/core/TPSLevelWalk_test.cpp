// The third-person game across a level change: a scripted walk into the
// door cell of one level's height field ends in the next level, placed at
// the portal's target with the camera orbit it had, the door run once.
#include <gtest/gtest.h>

#include <string>

#include "core/GameController.h"
#include "games/Player.h"
#include "games/TPSGameController.h"
#include "tests/core/LevelTestSupport.h"
#include "ui/InputController.h"

namespace {

using kelvo_test::ChangeLines;
using kelvo_test::LevelTest;

class TPSLevelWalk : public LevelTest {
 protected:
  void TPSLevel(const std::string& name, const std::string& field) {
    Level(name, "function OnLoad() return 'GC.Setup,TPS;TPSGC.Load," + name + "' end\n");
    game_.Write("resource/scene/" + name + "/heightfield/" + name + ".idx", field);
  }
};

TEST_F(TPSLevelWalk, WalkingIntoTheDoorCellChangesLevelOnceAndPlacesTheUnitAtItsTarget) {
  // The fields' boxes are solid: the unit walks in the open layer below
  // them (y = 0). Alpha's door is the cell (2, 0, 4).
  TPSLevel("alpha", "this.SetSize,1,3,1,1,1,3\nPortal.Add,beta,2,0,4,7,0.009,8\n");
  TPSLevel("beta", "this.SetSize,1,8,1,1,1,9\n");
  ASSERT_TRUE(lc_->ChangeLevel("alpha", 0.0f));
  CTPSGameController* game = g_pTPSGameController;
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(GetCurrentGameController(), game);
  ASSERT_NE(game->m_pHeightField, nullptr);
  CPlayer* unit = g_pPlayers[0];
  ASSERT_EQ(game->m_pFollowedUnit, unit);
  unit->MoveTo(d3dx::Vector3(2, 0.009f, 1), 0);
  game->StorePreviousPositions();
  game->m_CameraHolder.RotateTo(0.2f, 0.0f, 0.0f, 0);

  CInputController input;
  input.m_State[0].m_Y = input.m_AxisRange.m_Y;  // "up", away from the camera: +z
  int frames = 0;
  for (; frames < 400 && lc_->m_LevelName == "alpha"; ++frames) {
    if (GetCurrentGameController() == game) game->OnInput(&input);
    unit->Update();
    if (GetCurrentGameController() == game) game->Update();
    lc_->Update();
  }
  ASSERT_EQ(lc_->m_LevelName, "beta") << frames << " frames";
  // About 40 frames to the door, then the second of fade-out.
  EXPECT_GE(frames, 90);
  EXPECT_EQ(ChangeLines(), (std::vector<std::string>{ChangeLine("alpha"), ChangeLine("beta")}));
  EXPECT_EQ(GetCurrentGameController(), game);
  EXPECT_NEAR(unit->m_Position.x, 7.0f, 1e-5f);
  EXPECT_NEAR(unit->m_Position.z, 8.0f, 1e-5f);
  EXPECT_FLOAT_EQ(game->m_CameraHolder.m_Rotation.x, 0.2f) << "the orbit goes along";
  EXPECT_EQ(game->m_Motion.m_State, TPSMotionState::kIdle);
  // Standing on in the new level does not change it again.
  for (int i = 0; i < 120; ++i) {
    game->Update();
    lc_->Update();
  }
  EXPECT_EQ(ChangeLines().size(), 2u);
}

TEST_F(TPSLevelWalk, TheLoadRowIsIgnoredWhileAnotherGameIsCurrent) {
  Level("gamma", "function OnLoad() return 'GC.Setup,NULL;TPSGC.Load,gamma' end\n");
  game_.Write("resource/scene/gamma/heightfield/gamma.idx", "this.SetSize,0,1,0,1,0,1\n");
  ASSERT_TRUE(lc_->ChangeLevel("gamma", 0.0f));
  ASSERT_NE(g_pTPSGameController, nullptr);
  EXPECT_EQ(g_pTPSGameController->m_pHeightField, nullptr);
  for (const std::string& line : kelvo_test::ConsoleLines())
    EXPECT_EQ(line.find("Invalid Command"), std::string::npos) << line;
}

}  // namespace
