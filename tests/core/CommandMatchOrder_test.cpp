// The matching order of the command language: the interpreter's whole table
// keeps it, keys registered by name land at their level, and the game
// selection and the named constants that the level change and the status
// window rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CommandConstants.h"
#include "core/CommandMatchOrder.h"
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/SceneAssembleror.h"
#include "games/DungeonGameController.h"
#include "games/FPSGameController.h"
#include "games/PFShootingGameController.h"
#include "tests/core/EngineTestSupport.h"
#include "ui/StatusWindow.h"

namespace {

using kelvo_test::EngineTest;

int g_reached = 0;

template <int Id>
void Reach(const CommandStatement&) {
  g_reached = Id;
}

int Dispatch(const CCommandTable& table, const char* text) {
  g_reached = 0;
  CommandStatement s(text, std::strlen(text), nullptr, nullptr, nullptr);
  return table.Dispatch(s) ? g_reached : -1;
}

// Every key the interpreter registers sits where the order puts it, so no
// group takes a statement meant for an earlier one.
TEST(CommandMatchOrder, TheInterpretersWholeTableKeepsTheOrder) {
  CSceneAssembleror interpreter;
  const auto keys = interpreter.Table().Keys();
  ASSERT_FALSE(keys.empty());
  int previous = 0;
  for (const CCommandTable::Key& k : keys) {
    EXPECT_EQ(MatchOrderLevel(k.key.c_str(), k.fullPath), k.level) << k.key;
    EXPECT_LE(previous, k.level) << k.key;
    previous = k.level;
  }
  // The order itself names each key once per kind.
  size_t count = 0;
  const MatchOrderKey* order = MatchOrderKeys(&count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(MatchOrderLevel(order[i].key, order[i].fullPath), order[i].level) << order[i].key;
    if (i > 0) { EXPECT_LE(order[i - 1].level, order[i].level) << order[i].key; }
  }
}

TEST(CommandMatchOrder, KeysRegisteredByNameTakeTheirLevel) {
  CStdUtils log;
  CCommandTable table;
  // Registered in the reverse of the matching order, as independent files
  // might: the full path (level 6) still comes before the group (level 10),
  // and "GC" (level 1) before "System" (level 4) whatever the component.
  table.Group("Renderer").Add("SetScreenMode", Reach<10>);
  table.Path("Renderer.SetScreenMode", Reach<6>);
  table.Group("System").Add("", Reach<4>);
  table.Group("GC").Add("Setup", Reach<1>);
  CommandGroup& stray = table.Group("NoSuchGroup");
  stray.Add("Run", Reach<99>);
  table.Path("No.Such.Path", Reach<98>);

  EXPECT_EQ(Dispatch(table, "Renderer.SetScreenMode,1"), 6);
  EXPECT_EQ(Dispatch(table, "Renderer.SetScreenMode.More,1"), 10);
  EXPECT_EQ(Dispatch(table, "System.Anything"), 4);
  EXPECT_EQ(Dispatch(table, "GC.Setup, FPS"), 1);
  EXPECT_EQ(Dispatch(table, "NoSuchGroup.Run"), -1);
  EXPECT_EQ(Dispatch(table, "No.Such.Path"), -1);
  EXPECT_EQ(MatchOrderLevel("Renderer", true), 0);
}

class GameSelectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartUp();
  }
  void Run(const char* statement) { g_pSceneAssembleror->ExecuteStatement(statement, nullptr, nullptr); }
  CGameController* Current() const { return engine_->m_pCurrentGameController; }
};

TEST_F(GameSelectionTest, SetupSelectsTheNamedControllerAndNullSelectsNone) {
  SetDebug(true);
  const struct {
    const char* statement;
    CGameController* expected;
  } cases[] = {
      {"GC.Setup, FPS", g_pFPSGameController},
      {"GC.Setup, NULL", nullptr},
      {"GC.Setup,PFSGC", g_pPFShootingGameController},
      {"GC.Setup, PFShooting", g_pPFShootingGameController},
      {"GC.Setup, fps", nullptr},
      {"GC.Setup, Dungeon", g_pDungeonGameController},
      {"GC.Setup", nullptr},
  };
  for (const auto& c : cases) {
    Run(c.statement);
    EXPECT_EQ(Current(), c.expected) << c.statement;
    if (c.expected) { EXPECT_FALSE(c.expected->IsDead()) << c.statement; }
  }
  EXPECT_EQ(ReadLog().find("Invalid Command"), std::string::npos);
}

TEST(NamedConstants, TheStatusWindowNamesItsPages) {
  CStatusWindow window;
  EXPECT_EQ(LookupConstant("StatusWindow::MODE_CHARACTERPARAMETER"), 3);
  EXPECT_EQ(LookupConstant("StatusWindow::MODE_SKILL"), 8);
}

}  // namespace
