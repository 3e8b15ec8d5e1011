// The command menu through its commands: script and command entries, the
// old captions kept after a clear, the normal-axis count across show, hide
// and select; the status window's pages and the mouse cursor's rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandConstants.h"
#include "core/LevelControler.h"
#include "core/Script.h"
#include "online/UILogin.h"
#include "platform/input/InputFeed.h"
#include "platform/input/KeyCodes.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/ui/PanelTestSupport.h"
#include "ui/InputController.h"
#include "ui/MouseCursor.h"
#include "ui/Selector.h"
#include "ui/StatusRecord.h"
#include "ui/StatusWindow.h"

namespace {

using namespace platform::input;
using assembleror_test::InterpreterTest;
using Sounds = std::vector<std::string>;

// The engine's menu, status window and cursor with their commands, over an
// input controller fed by hand.
class MenuCommandsTest : public InterpreterTest {
 protected:
  // The old globals are saved before the first is replaced. The sound log is emptied after the
  // menu is built, so a test starts with no sounds in it.
  void SetUp() override {
    InterpreterTest::SetUp();
    SetFeedMode(true);
    input.Initialize(nullptr, true, true, false);
    input.SetKeyAssign(0, 0, kKeyReturn);
    saved_ = {g_pInputController, g_pSelector, g_pStatusWindow, g_pMouseCursor};
    g_pInputController = &input;
    menu = std::make_unique<CSelector>();
    g_pSelector = menu.get();
    input.AddListener(menu.get());
    panel_test::SoundLog().clear();
    g_PanelSoundListener = [](const char* name) { panel_test::SoundLog().push_back(name); };
  }
  // The menu is destroyed while g_pInputController still points at the fixture's controller. The
  // status window and cursor globals are put back here because tests point them at locals, which
  // are gone by now, and do not restore them themselves.
  void TearDown() override {
    g_PanelSoundListener = nullptr;
    menu.reset();
    g_pInputController = saved_.input;
    g_pSelector = saved_.menu;
    g_pStatusWindow = saved_.status;
    g_pMouseCursor = saved_.cursor;
    SetFeedMode(false);
    InterpreterTest::TearDown();
  }
  // One frame in the engine's order: the menu's update, then the keys
  // polled and dispatched.
  void Frame(std::initializer_list<int> down) {
    menu->Update();
    // All keys are let go first, so `down` is the whole set held in this frame. A key named in two
    // frames running stays held, and Frame({}) releases everything.
    for (uint8_t& k : Feed().keys) k = 0;
    for (int k : down) Feed().SetKey(k, true);
    input.Update(0);
  }
  // Empties the log as it reads it, so a check sees only the sounds since the last call.
  static Sounds TakeSounds() {
    Sounds out;
    out.swap(panel_test::SoundLog());
    return out;
  }

  CInputController input;
  std::unique_ptr<CSelector> menu;

 private:
  // SetUp fills this by position, so the members must keep the order of its list.
  struct {
    CInputController* input;
    CSelector* menu;
    CStatusWindow* status;
    CMouseCursor* cursor;
  } saved_{};
};

TEST_F(MenuCommandsTest, RowsFillPlaceAndShowTheMenu) {
  EXPECT_TRUE(menu->IsDead()) << "closed after construction";
  EXPECT_EQ(input.m_NormalAxisCount, 0) << "construction leaves the count alone";
  EXPECT_EQ(menu->m_Rect.m_Width, 256);
  EXPECT_EQ(menu->m_Rect.m_Height, 96);

  // The blanks around the caption are there on purpose: " First " must be stored as "First".
  Run("Selector.Add, First ,first_script");
  Run("Selector.Add,Second,second_script");
  Run("Selector.SetPosition,100,120");
  Run("Selector.SetSize,300,150");
  ASSERT_EQ(menu->ElementCount(), 2);
  EXPECT_EQ(menu->Element(0)->m_Caption, "First");
  EXPECT_EQ(menu->Element(0)->m_ScriptName, "first_script");
  EXPECT_TRUE(menu->Element(1)->m_CommandText.empty());
  EXPECT_EQ(menu->m_Rect.m_X, 100);
  EXPECT_EQ(menu->m_Rect.m_Height, 150);

  Run("Selector.Show");
  Run("Selector.Show");
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_EQ(input.m_NormalAxisCount, 1) << "showing an open menu does not count twice";
  EXPECT_EQ(TakeSounds(), (Sounds{"menu_open", "menu_open"}));
  // The second hide must not give back a share the menu no longer holds, which would take the
  // count to -1.
  Run("Selector.Hide");
  Run("Selector.Hide");
  EXPECT_TRUE(menu->IsDead());
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  Run("Selector.Clear");
  EXPECT_EQ(menu->ElementCount(), 0);
  // Opened again so that the reset has a menu to close and a count to give back. The opening sound
  // is taken away, leaving only what the reset itself might play.
  Run("Selector.Show");
  TakeSounds();
  menu->Reset();
  EXPECT_TRUE(menu->IsDead()) << "a reset closes the menu";
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  EXPECT_TRUE(TakeSounds().empty()) << "a reset is no opening";
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(MenuCommandsTest, ArrowsMoveAndWrapWhileTheGameUsesWASD) {
  input.SetWASDKeys();
  for (const char* c : {"a", "b", "c"}) menu->AddCommandItem(c, "");
  menu->Open();
  // A menu ignores its first frame after a reset, and a new one counts as reset, so an empty frame
  // is spent before the first key.
  Frame({});
  TakeSounds();
  // Up goes from 0 to 2, the held Up does nothing, and Down after a release goes from 2 to 0. That
  // makes two moves and so two sounds.
  Frame({kKeyUp});
  EXPECT_EQ(menu->m_Cursor, 2) << "up on the first selects the third";
  Frame({kKeyUp});
  EXPECT_EQ(menu->m_Cursor, 2) << "held: no repeat";
  Frame({});
  Frame({kKeyDown});
  EXPECT_EQ(menu->m_Cursor, 0) << "down on the last selects the first";
  EXPECT_EQ(TakeSounds(), (Sounds{"menu_move", "menu_move"}));
  Frame({});
  Frame({kKeyReturn});
  EXPECT_TRUE(menu->IsDead()) << "an element without script or command closes the menu";
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  // W steers only with the normal-axis count back at 0; while the menu is open the arrows do.
  Frame({kKeyW});
  EXPECT_GT(input.GetState(0).m_Y, 0) << "the game's keys steer again";
}

TEST_F(MenuCommandsTest, ACommandEntryRunsEveryStatementThenCloses) {
  input.BeginNormalAxisMode();  // someone else's share
  menu->AddCommandItem("both", "Selector.SetPosition,5,6;Selector.SetSize,70,80");
  menu->Open();
  // One share is the test's and one the menu's, so closing must bring the count to 1 and not to 0.
  EXPECT_EQ(input.m_NormalAxisCount, 2);
  Frame({});  // the first frame after the reset
  Frame({kKeyReturn});
  EXPECT_EQ(menu->m_Rect.m_X, 5);
  EXPECT_EQ(menu->m_Rect.m_Height, 80);
  EXPECT_TRUE(menu->IsDead());
  EXPECT_EQ(input.m_NormalAxisCount, 1) << "show then select leaves the count where it was";
  EXPECT_TRUE(TakeSounds() == Sounds{"menu_open"}) << "a command entry plays no enter sound";

  // The statements may clear the menu they came from.
  menu->AddCommandItem("clear", "Selector.Clear;Selector.SetPosition,9,9");
  // The entry "both" is still at index 0, so the new one is at 1.
  menu->m_Cursor = 1;
  // Enter is still held from the last choice and must be let go before the menu opens, or the menu
  // would wait for its release. Opening without a reset brings no new ignored frame, so the Enter
  // after it counts at once.
  Frame({});
  menu->Open();
  Frame({kKeyReturn});
  EXPECT_EQ(menu->ElementCount(), 0);
  // The second statement ran although the first had removed the element that held the text, so the
  // text must outlive its element.
  EXPECT_EQ(menu->m_Rect.m_X, 9);

  // With no elements button 0 runs nothing and closes.
  Frame({});
  menu->Open();
  Frame({kKeyReturn});
  EXPECT_TRUE(menu->IsDead());
  EXPECT_EQ(input.m_NormalAxisCount, 1);
}

TEST_F(MenuCommandsTest, AScriptEntryMakesTheScriptCurrent) {
  dir.Write("resource/kelvo/readme.txt", "");
  auto resources = std::make_unique<CResourceController>();
  auto* script = new CScript();
  ASSERT_TRUE(resources->AddResource(RESOURCE_SCRIPT, RESOURCE_PRIMARY, "menu_script", script));
  CResourceController* savedResources = g_pResourceController;
  CLevelControler* savedLevel = g_pLevelControler;
  g_pResourceController = resources.get();
  auto level = std::make_unique<CLevelControler>();
  g_pLevelControler = level.get();

  // The missing script comes first, so the good one takes a Down to reach and the missing one is
  // chosen later with the cursor at 0.
  menu->AddScriptItem("missing", "no_such_script");
  menu->AddScriptItem("start", "menu_script");
  menu->Open();
  Frame({});
  Frame({kKeyDown});
  Frame({});
  // Drops the sounds of opening and moving, so that only the choice's own is compared.
  TakeSounds();
  Frame({kKeyReturn});
  EXPECT_EQ(level->m_pLevelScript, script);
  EXPECT_TRUE(menu->IsDead());
  EXPECT_EQ(TakeSounds(), Sounds{"menu_enter"});

  // Cleared so that the script of the first choice cannot be mistaken for one started by the
  // second.
  level->m_pLevelScript = nullptr;
  menu->m_Cursor = 0;
  Frame({});
  menu->Open();
  Frame({kKeyReturn});
  EXPECT_EQ(level->m_pLevelScript, nullptr) << "a missing script starts nothing";
  EXPECT_TRUE(menu->IsDead());

  // Each global is put back before its object is destroyed, so it never points at a dead one.
  g_pLevelControler = savedLevel;
  level.reset();
  g_pResourceController = savedResources;
  resources.reset();
}

TEST_F(MenuCommandsTest, TheFirstFrameAndAnOpenLoginIgnoreInput) {
  menu->AddCommandItem("a", "Selector.SetPosition,1,1");
  menu->Reset();
  menu->Open();
  // Frame updates the menu before it sends the keys, so -1 becomes 0 by the time Enter arrives,
  // and input at age 0 is ignored. Enter is still held in the next frame and counts there, since
  // it went down after the opening.
  menu->m_Age = -1;
  Frame({kKeyReturn});  // age 0 now
  EXPECT_TRUE(menu->IsOpen()) << "the first frame after a reset is ignored";
  Frame({kKeyReturn});
  EXPECT_TRUE(menu->IsDead()) << "button 0 is taken while held";

  // While the login panel is open the menu takes nothing, even when it is
  // handed the input.
  CUILogin login;
  CUILogin* savedLogin = g_pUILogin;
  g_pUILogin = &login;
  login.Open();
  menu->Open();
  // The keys reach the menu once through the listener and once by the direct call below; neither
  // may close it.
  Frame({kKeyReturn});
  menu->OnInput(&input);
  EXPECT_TRUE(menu->IsOpen());
  login.Close();
  menu->OnInput(&input);
  EXPECT_TRUE(menu->IsOpen()) << "the Enter held as the login closed was the login's";
  Frame({});
  Frame({kKeyReturn});
  EXPECT_TRUE(menu->IsDead());
  g_pUILogin = savedLogin;
}

// The Enter that opened the menu (or chose in the place before) is not a
// choice in it: the menu waits until Enter has been let go.
TEST_F(MenuCommandsTest, AMenuOpenedUnderAHeldButtonWaitsForItsRelease) {
  menu->AddCommandItem("a", "Selector.SetPosition,3,4");
  // Enter goes down while the menu is still closed, so the press belongs to whatever came before.
  Frame({kKeyReturn});
  menu->Open();
  // Sixty frames are far past the one ignored after a reset, so only the held key can be keeping
  // the menu open.
  for (int frame = 0; frame < 60; ++frame) Frame({kKeyReturn});
  EXPECT_TRUE(menu->IsOpen()) << "held 60 frames from before the opening";
  Frame({});
  Frame({kKeyReturn});
  EXPECT_TRUE(menu->IsDead());
  EXPECT_EQ(menu->m_Rect.m_X, 3);
}

// A level that builds its menu anew finds the cursor on the entry chosen
// there last time; another level's choice does not move it.
TEST_F(MenuCommandsTest, TheMenuOpensOnTheEntryLastChosenInTheLevel) {
  CLevelControler* savedLevel = g_pLevelControler;
  auto level = std::make_unique<CLevelControler>();
  g_pLevelControler = level.get();
  auto build = [&](const std::string& name, std::initializer_list<const char*> captions) {
    // The choice is remembered under this name, so it is set before the menu is rebuilt. The empty
    // frame at the end uses up the ignored one and lets go of the Enter from the choice before.
    level->m_LevelName = name;
    menu->Reset();
    menu->Clear();
    for (const char* c : captions) menu->AddCommandItem(c, "");
    menu->Open();
    Frame({});
  };
  build("title", {"a", "b", "c"});
  EXPECT_EQ(menu->m_Cursor, 0);
  // A held key does not repeat, so a release stands between the two presses that take the cursor
  // from 0 to 2.
  Frame({kKeyDown});
  Frame({});
  Frame({kKeyDown});
  Frame({kKeyReturn});
  ASSERT_TRUE(menu->IsDead());
  build("game", {"x", "back"});
  EXPECT_EQ(menu->m_Cursor, 0);
  Frame({kKeyDown});
  Frame({kKeyReturn});
  // The other level's choice was index 1, so a cursor at 2 can only come from the title's own.
  build("title", {"a", "b", "c"});
  EXPECT_EQ(menu->m_Cursor, 2) << "back on the entry chosen on the title";
  // Index 2 no longer exists here, and the cursor goes to 0 rather than to the nearest entry, 1.
  build("title", {"a", "b"});
  EXPECT_EQ(menu->m_Cursor, 0) << "an entry that is gone leaves the cursor at the top";
  g_pLevelControler = savedLevel;
}

TEST_F(MenuCommandsTest, StatusWindowPagesAndTheRowMenu) {
  CStatusWindow status;
  g_pStatusWindow = &status;
  EXPECT_EQ(status.m_Page, -1);
  EXPECT_TRUE(status.IsDead());
  EXPECT_EQ(LookupConstant("StatusWindow::MODE_SKILL"), 8);

  Mark();
  Run("StatusWindow.Setup, StatusWindow::MODE_CHARACTERPARAMETER, unit");
  EXPECT_EQ(status.m_Page, 3);
  EXPECT_TRUE(Logged("CStatusWindow Page Changed 3"));
  Run("StatusWindow.Setup, StatusWindow::MODE_CHARACTER, unit");
  EXPECT_EQ(status.m_Page, 0);
  EXPECT_EQ(input.m_NormalAxisCount, 0) << "a hidden window does not open its row menu";

  Run("StatusWindow.Show");
  EXPECT_TRUE(status.IsOpen());
  EXPECT_EQ(status.m_Page, 0);
  EXPECT_TRUE(status.m_RowMenu.IsOpen());
  EXPECT_EQ(status.m_pRecord, nullptr);
  EXPECT_EQ(input.m_NormalAxisCount, 1);
  // The row menu holds a share of the normal-axis count while open, so leaving its page must give
  // that share back.
  Run("StatusWindow.Setup, StatusWindow::MODE_SKILL, x");
  EXPECT_EQ(status.m_Page, 8);
  EXPECT_FALSE(status.m_RowMenu.IsOpen()) << "page 8 closes the row menu";
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  Run("StatusWindow.Show");
  EXPECT_EQ(status.m_Page, 0) << "a show starts at page 0";
  // The show before this one went from page 8 to page 0 and opened the row menu again, taking the
  // count from 0 to 1. This one finds it open and adds nothing.
  Run("StatusWindow.Show");
  EXPECT_EQ(input.m_NormalAxisCount, 1);

  // Hiding closes the row menu: the arrow keys are the game's again.
  input.SetWASDKeys();
  Run("StatusWindow.Hide");
  EXPECT_TRUE(status.IsDead());
  EXPECT_FALSE(status.m_RowMenu.IsOpen());
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  Frame({kKeyS});
  EXPECT_LT(input.GetState(0).m_Y, 0);
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(MenuCommandsTest, StatusWindowRowMenuFollowsTheArrowsWhileOpen) {
  CStatusWindow status;
  status.Open();
  status.Update();  // the row menu's first frame after its reset
  status.Update();
  ASSERT_EQ(status.m_RowMenu.ElementCount(), 2) << "page 0: character and equipment";
  EXPECT_EQ(status.m_RowMenu.Element(1)->m_ScriptName, "equipment");
  // One poll with no key down makes the Down that follows a new press.
  for (uint8_t& k : Feed().keys) k = 0;
  input.Update(0);
  Feed().SetKey(kKeyDown, true);
  input.Update(0);
  // The fixture adds only the command menu as a listener, so the test hands the window its input
  // directly.
  status.OnInput(&input);
  EXPECT_EQ(status.m_RowMenu.m_Cursor, 1);
  status.Close();
  EXPECT_EQ(input.m_NormalAxisCount, 0);
}

TEST_F(MenuCommandsTest, CursorStaysInItsRectangle) {
  CMouseCursor cursor;
  g_pMouseCursor = &cursor;
  EXPECT_TRUE(cursor.IsDead());
  cursor.m_Position.m_X = 320;
  cursor.m_Position.m_Y = 240;
  // The feed carries movements, not positions: from 320, 240 a move of 10, -5 leads to 330, 235.
  auto move = [&](int dx, int dy) {
    Feed().mouse.x = dx;
    Feed().mouse.y = dy;
    input.Update(0);
    cursor.OnInput(&input);
  };
  move(10, -5);
  EXPECT_EQ(cursor.m_Position.m_X, 330) << "a hidden cursor follows the mouse";
  EXPECT_EQ(cursor.m_Position.m_Y, 235);
  // Far beyond both edges, to show that the starting rectangle ends at 0 on the left and 768 at
  // the bottom.
  move(-5000, 5000);
  EXPECT_EQ(cursor.m_Position.m_X, 0);
  EXPECT_EQ(cursor.m_Position.m_Y, 768);

  // Left is 100 and right is 40, so no x can satisfy both. The cursor comes from x 0 and y 768,
  // and even a move of nothing must bring it inside.
  Run("MouseCursor.SetMovableRect,100,50,40,60");
  move(0, 0);
  EXPECT_EQ(cursor.m_Position.m_X, 100) << "left wins over right";
  EXPECT_EQ(cursor.m_Position.m_Y, 60);
  Run("MouseCursor.Show");
  EXPECT_FALSE(cursor.IsDead());
  // Without this update the narrow rectangle would still hold; after it, 100 + 2000 is cut to
  // 1024.
  cursor.Update();
  move(2000, 0);
  EXPECT_EQ(cursor.m_Position.m_X, 1024) << "a shown cursor's update gives back the whole window";
  Run("MouseCursor.Hide");
  EXPECT_TRUE(cursor.IsDead());
  EXPECT_FALSE(Logged("Invalid Command"));
}

}  // namespace
