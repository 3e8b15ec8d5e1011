// The menu panel (cursor wrap, sounds, the empty menu) and the system dialog
// (with and without its OK button), driven through the modal stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/KeyCodes.h"
#include "tests/ui/PanelTestSupport.h"
#include "ui/UISelector.h"
#include "ui/UISystemDialog.h"

namespace {

using namespace platform::input;
using panel_test::PanelTest;
using Sounds = std::vector<std::string>;

class CountingSelector : public CUISelector {
 public:
  void OnSelect() override { selected.push_back(m_Cursor); }
  void OnCancel() override { ++cancelled; }
  std::vector<int32_t> selected;
  int cancelled = 0;
};

class PanelsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Button 0 on Return, button 1 on Escape.
    input.SetKeyAssign(0, 0, kKeyReturn);
    input.SetKeyAssign(0, 1, kKeyEscape);
  }
  // One frame with these keys down, then one with none.
  void Press(std::initializer_list<int> down) {
    Keys(down);
    Poll();
    Keys({});
    Poll();
  }
};

TEST_F(PanelsTest, SelectorCursorWrapsAndSounds) {
  CountingSelector menu;
  for (int i = 0; i < 3; ++i) menu.AddItem("n", "item", i, 0, 0);
  menu.m_OpenSound = "menu_open";
  menu.Open();
  EXPECT_EQ(input.m_ModalStack, std::vector<CObject*>{&menu});
  EXPECT_EQ(input.m_NormalAxisCount, 1);
  EXPECT_EQ(TakeSounds(), Sounds{"menu_open"});
  EXPECT_TRUE(menu.m_OpenSound.empty());
  EXPECT_EQ(menu.m_Position.x, 320.0f);
  EXPECT_EQ(menu.m_Position.y, 256.0f);

  // The game binds W, S, A, D; the open menu steers with the arrows.
  input.SetWASDKeys();
  Press({kKeyUp});
  EXPECT_EQ(menu.m_Cursor, 2) << "up from the first selects the last";
  Press({kKeyDown});
  EXPECT_EQ(menu.m_Cursor, 0) << "down from the last selects the first";
  EXPECT_EQ(TakeSounds(), (Sounds{"menu_move", "menu_move"}));

  Keys({kKeyDown});
  for (int i = 0; i < 40; ++i) Poll();
  EXPECT_EQ(menu.m_Cursor, 1) << "holding down moves once";
  Press({});

  Press({kKeyReturn});
  EXPECT_EQ(menu.selected, std::vector<int32_t>{1});
  Press({kKeyEscape});
  EXPECT_EQ(menu.cancelled, 1);
  EXPECT_EQ(TakeSounds(), (Sounds{"menu_move", "menu_enter", "menu_cancel"}));

  menu.Open();
  EXPECT_EQ(input.m_ModalStack.size(), 1u) << "reopening does not push twice";
  EXPECT_TRUE(TakeSounds().empty()) << "the open sound plays once";
  menu.Kill();
  menu.Close();
  EXPECT_TRUE(input.IsModalStackEmpty());
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  Press({kKeyS});
  EXPECT_LT(input.GetPrevState(0).m_Y, 0) << "after closing the game's keys steer again";
}

TEST_F(PanelsTest, EmptySelectorNeverSelects) {
  CountingSelector menu;
  menu.Open();
  Press({kKeyUp});
  EXPECT_EQ(menu.m_Cursor, -1);
  Press({kKeyReturn});
  EXPECT_TRUE(menu.selected.empty());
  Press({kKeyDown});
  EXPECT_EQ(menu.m_Cursor, 0);
  Press({kKeyReturn});
  EXPECT_TRUE(menu.selected.empty());
  EXPECT_EQ(TakeSounds(), (Sounds{"menu_move", "menu_enter", "menu_move", "menu_enter"}));

  menu.AddItem("a", "A", 7, 1, 2);
  ASSERT_NE(menu.CurrentItem(), nullptr);
  EXPECT_EQ(menu.CurrentItem()->id, 7);
  menu.ClearItems();
  EXPECT_EQ(menu.ItemCount(), 0);
  menu.Close();
}

TEST_F(PanelsTest, ClosedSelectorIgnoresInput) {
  CountingSelector menu;
  menu.AddItem("a", "A", 0, 0, 0);
  menu.Open();
  menu.Close();
  input.PushModal(&menu);  // reached all the same
  Press({kKeyReturn});
  EXPECT_TRUE(menu.selected.empty());
  input.RemoveModal(&menu);
}

// A menu made to wait (the run's save browser 3 s after the line) takes
// the input as it appears, and a button held at that moment (the runner's
// steps go on) selects nothing until it is pressed anew.
TEST_F(PanelsTest, AWaitingSelectorTakesTheInputWhenItAppearsAndAHeldButtonWaits) {
  CountingSelector menu;
  menu.AddItem("a", "A", 0, 0, 0);
  menu.Close();
  menu.Delay(3);
  Keys({kKeyReturn});
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_TRUE(input.IsModalStackEmpty()) << "still waiting at frame " << frame;
    menu.Update();
    Poll();
  }
  EXPECT_EQ(menu.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(input.m_ModalStack, std::vector<CObject*>{&menu});
  for (int frame = 0; frame < 20; ++frame) Poll();
  EXPECT_TRUE(menu.selected.empty()) << "the Enter held as it appeared";
  Keys({});
  Poll();
  Press({kKeyReturn});
  EXPECT_EQ(menu.selected, std::vector<int32_t>{0});
  menu.Close();
  EXPECT_TRUE(input.IsModalStackEmpty());
}

TEST_F(PanelsTest, DialogWithAndWithoutItsOKButton) {
  CUISystemDialog dialog;
  dialog.Close();
  EXPECT_TRUE(dialog.IsDead());
  dialog.Show("Server Unavailable.", "jp", 0);
  EXPECT_FALSE(dialog.IsDead());
  EXPECT_EQ(input.m_ModalStack, std::vector<CObject*>{&dialog});
  EXPECT_EQ(input.m_NormalAxisCount, 0) << "the dialog leaves the count alone";
  EXPECT_EQ(dialog.m_Position.x, 320.0f);
  EXPECT_EQ(dialog.m_Position.y, 320.0f);
  dialog.Update();
  EXPECT_EQ(dialog.m_Rotation.x, 384.0f);
  EXPECT_EQ(dialog.m_Rotation.y, 128.0f);

  Press({kKeyReturn});
  EXPECT_FALSE(dialog.IsDead()) << "without OK neither button 0 nor Enter closes it";
  EXPECT_EQ(dialog.m_EnglishText, "Server Unavailable.");

  // Button 0 on Z: Enter alone closes, as button 0 alone does.
  input.SetKeyAssign(0, 0, kKeyZ);
  dialog.Show("Password Incorrect.", "jp", 1);
  EXPECT_EQ(input.m_ModalStack.size(), 1u) << "shown again while open: on the stack once";
  Press({kKeyReturn});
  EXPECT_TRUE(dialog.IsDead());
  EXPECT_TRUE(input.IsModalStackEmpty());
  EXPECT_EQ(dialog.m_EnglishText, "");
  EXPECT_EQ(TakeSounds(), Sounds{"menu_cancel"});

  dialog.Show("Unknown Problem.", "jp", 1);
  Press({kKeyZ, kKeyReturn});
  EXPECT_TRUE(dialog.IsDead());
  EXPECT_EQ(TakeSounds(), Sounds{"menu_cancel"}) << "button 0 and Enter together close once";
  dialog.Close();
  EXPECT_TRUE(input.IsModalStackEmpty());
}

}  // namespace
