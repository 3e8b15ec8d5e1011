// The mine sweeper's rows through the interpreter of a started engine:
// "GC.Setup,MineSweeper" deals and revives it, its rows act only while it
// is the current game, and scripted boards are lost and won.
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/GameController.h"
#include "core/SceneAssembleror.h"
#include "games/MineSweeperGameController.h"
#include "tests/core/EngineTestSupport.h"
#include "ui/MouseCursor.h"

namespace {

using kelvo_test::EngineTest;

void Exec(const char* statement) { g_pSceneAssembleror->ExecuteStatement(statement, nullptr, nullptr); }

TEST_F(EngineTest, MineSweeperRowsDealPlayAndActOnlyWhileItIsTheCurrentGame) {
  g_EngineSubsystemHooks = DefaultEngineSubsystemHooks();
  game_.Write("resource/kelvo/.keep", "");
  StartUp();
  ASSERT_NE(g_pSceneAssembleror, nullptr);
  CMineSweeperGameController* game = g_pMineSweeperGameController;
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->IsDead());
  EXPECT_TRUE(game->m_Board.empty());

  // Not current: the rows change nothing.
  Exec("MineSweeperGC.SetFieldParameter,3,3,1");
  Exec("MineSweeperGC.SetFieldPitch,30");
  EXPECT_EQ(game->m_FieldWidth, 10);
  EXPECT_EQ(game->m_FieldPitch, 16);

  Exec("GC.Setup,MineSweeper");
  ASSERT_EQ(GetCurrentGameController(), game);
  EXPECT_FALSE(game->IsDead());
  EXPECT_EQ(game->m_Board.size(), 100u);
  EXPECT_TRUE(game->m_Playing);
  ASSERT_NE(g_pMouseCursor, nullptr);
  EXPECT_EQ(g_pMouseCursor->m_Unscaled, 1);

  // Lost: a 1 x 1 board can only be a mine.
  Exec("MineSweeperGC.SetFieldParameter,1,1,4");
  Exec("MineSweeperGC.OpenField,0,0");
  EXPECT_FALSE(game->m_Playing);
  EXPECT_FALSE(game->m_Completed);

  // Won: without mines one corner opens the whole board. One value given
  // keeps the other two.
  Exec("MineSweeperGC.SetFieldParameter,6,4,0");
  Exec("MineSweeperGC.SetFieldParameter,5");
  EXPECT_EQ(game->m_FieldWidth, 5);
  EXPECT_EQ(game->m_FieldHeight, 4);
  EXPECT_TRUE(game->m_Playing);
  Exec("MineSweeperGC.OpenField,4,3");
  EXPECT_TRUE(game->m_Completed);
  EXPECT_FALSE(game->m_Playing);

  // The pitch changes the scale only; 0 is refused.
  Exec("MineSweeperGC.SetFieldPitch,24");
  Exec("MineSweeperGC.SetFieldPitch,0");
  EXPECT_EQ(game->m_FieldPitch, 24);
  EXPECT_TRUE(game->m_Completed);

  Exec("GC.Setup,NULL");
  Exec("MineSweeperGC.SetFieldPitch,40");
  EXPECT_EQ(game->m_FieldPitch, 24);
  EXPECT_EQ(ReadLog().find("Invalid Command"), std::string::npos);
  engine_->Shutdown();
}

// The mine sweeper draws and picks in render pixels and has the cursor do
// the same; every other game and panel reads the cursor in virtual pixels,
// so the switch goes back whichever way the mine sweeper stops being the
// current game: another game, none, or the level change's reset of the
// objects (which leaves none current before its "GC.Setup, NULL").
TEST_F(EngineTest, TheCursorIsScaledAgainOnceTheMineSweeperIsNoLongerCurrent) {
  g_EngineSubsystemHooks = DefaultEngineSubsystemHooks();
  game_.Write("resource/kelvo/.keep", "");
  StartUp();
  ASSERT_NE(g_pMouseCursor, nullptr);
  for (const char* leave : {"GC.Setup,NULL", "GC.Setup,Phase", "GC.Setup,Dungeon", "the level reset"}) {
    SCOPED_TRACE(leave);
    Exec("GC.Setup,MineSweeper");
    Exec("GC.Setup,MineSweeper");  // chosen again while current: still its own
    EXPECT_EQ(g_pMouseCursor->m_Unscaled, 1);
    if (std::string(leave) == "the level reset")
      engine_->ResetObjects();
    else
      Exec(leave);
    EXPECT_NE(GetCurrentGameController(), g_pMineSweeperGameController);
    EXPECT_EQ(g_pMouseCursor->m_Unscaled, 0);
  }
  engine_->Shutdown();
}

}  // namespace
