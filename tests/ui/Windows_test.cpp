// The window controller's lists, its visibility, bringing to the front, and
// the clicks the mouse cursor hands to the windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/KeyCodes.h"
#include "tests/ui/PanelTestSupport.h"
#include "ui/MouseCursor.h"
#include "ui/OSBarWindow.h"
#include "ui/SkillWindow.h"
#include "ui/WindowController.h"

namespace {

// A window that notes its skin draws and the clicks it gets.
class NoteWindow : public CWindow {
 public:
  // All windows of a test write into one shared list, so the order of entries across windows can
  // be checked too. The 100 by 50 rectangle is the area that takes clicks.
  NoteWindow(std::string name, std::vector<std::string>& notes) : name_(std::move(name)), notes_(notes) {
    SetRect(0, 0, 100, 50);
  }
  // The coordinates arrive relative to the window: a click at 20,20 on a window at 10,10 is noted
  // as 10,10. The base class still handles the click afterwards.
  void OnMouse(int32_t kind, int32_t a, int32_t b) override {
    notes_.push_back(name_ + " click " + std::to_string(a) + "," + std::to_string(b));
    CWindow::OnMouse(kind, a, b);
  }

 protected:
  void DrawSkins() override { notes_.push_back(name_ + " skin"); }

 private:
  std::string name_;
  std::vector<std::string>& notes_;
};

class WindowsTest : public ::testing::Test {
 protected:
  // The global pointer names this fixture's controller while a test runs; TearDown puts the old
  // one back before that controller is destroyed.
  void SetUp() override {
    saved_ = g_pWindowController;
    g_pWindowController = &controller;
  }
  void TearDown() override { g_pWindowController = saved_; }

  std::vector<std::string> notes;
  CWindowController controller;

 private:
  CWindowController* saved_ = nullptr;
};

TEST_F(WindowsTest, OrderingAndBringToFront) {
  NoteWindow a("a", notes), b("b", notes), bar("bar", notes), stray("stray", notes);
  controller.AddWindow(&a);
  controller.AddWindow(&b);
  controller.AddFrontWindow(&bar);
  bar.Activate();
  EXPECT_EQ(controller.m_FrontWindows, std::vector<CWindow*>{&bar}) << "the only front window stays";
  EXPECT_EQ(controller.m_Windows, (std::vector<CWindow*>{&a, &b}));
  // Activation moves a window to the end of its list, the topmost place: {a, b} becomes {b, a}.
  a.Activate();
  EXPECT_EQ(controller.m_Windows, (std::vector<CWindow*>{&b, &a}));
  stray.Activate();
  EXPECT_EQ(controller.m_Windows.size(), 2u) << "a window in neither list is ignored";

  // This puts the order back to {a, b}. The stray window leaves no note although it was activated,
  // since drawing goes through the lists.
  b.Activate();
  controller.Update();
  EXPECT_EQ(notes, (std::vector<std::string>{"a skin", "b skin", "bar skin"})) << "normal, then front, in order";
  b.Toggle();
  EXPECT_FALSE(b.IsActive());
  notes.clear();
  controller.Update();
  EXPECT_EQ(notes, (std::vector<std::string>{"a skin", "bar skin"}));

  notes.clear();
  const int32_t age = a.m_Age;
  controller.Hide();
  controller.Update();
  EXPECT_TRUE(notes.empty()) << "a hidden layer draws nothing";
  EXPECT_EQ(a.m_Age, age) << "and updates nothing";
  controller.Show();
  controller.Update();
  EXPECT_EQ(a.m_Age, age + 1);
}

TEST_F(WindowsTest, ClicksReachTheTopmostActiveWindow) {
  NoteWindow low("low", notes), high("high", notes), front("front", notes);
  controller.AddWindow(&low);
  controller.AddWindow(&high);
  controller.AddFrontWindow(&front);
  low.Activate();
  high.Activate();
  // The front window now covers x 200 to 299, clear of the two normal windows, so it can't take
  // the clicks meant for them.
  front.m_WindowPosition.Set(200, 0, 0, 0);
  front.Activate();
  // Moved to 10,10, the upper window leaves a strip of the lower one bare: 20,20 lies in both, 5,5
  // only in the lower.
  high.m_WindowPosition.Set(10, 10, 0, 0);

  EXPECT_TRUE(controller.Click(20, 20));
  EXPECT_TRUE(controller.Click(5, 5));
  EXPECT_TRUE(controller.Click(250, 49));
  EXPECT_FALSE(controller.Click(250, 50)) << "the bottom edge is outside";
  EXPECT_EQ(notes, (std::vector<std::string>{"high click 10,10", "low click 5,5", "front click 50,49"}));
  EXPECT_EQ(controller.m_Windows, (std::vector<CWindow*>{&high, &low})) << "the clicked window comes to the front";

  notes.clear();
  controller.Hide();
  EXPECT_FALSE(controller.Click(20, 20));
  controller.Show();
  // Only the flags are cleared; both windows still cover 20,20, so their being inactive alone
  // makes the click fail.
  high.m_Active = 0;
  low.m_Active = 0;
  EXPECT_FALSE(controller.Click(20, 20)) << "inactive windows take no clicks";
  EXPECT_TRUE(notes.empty());
}

TEST_F(WindowsTest, CloseBoxMoveAndTheBarsSkillButton) {
  CSkillWindow skills;
  COSBarWindow bar;
  CSkillWindow* savedSkills = g_pSkillWindow;
  g_pSkillWindow = &skills;
  controller.AddWindow(&skills);
  controller.AddFrontWindow(&bar);

  skills.Activate();
  CTexture* first = skills.TextTexture();
  ASSERT_NE(first, nullptr);
  // Kind 1 is a drag, which moves the window; kind 0 is a click.
  skills.OnMouse(1, 30, 40);
  EXPECT_EQ(skills.m_WindowPosition.m_X, 30);
  EXPECT_EQ(skills.m_WindowPosition.m_Y, 40);
  skills.OnMouse(0, 362, 7);
  EXPECT_TRUE(skills.IsActive());
  skills.OnMouse(0, 378, 22);
  EXPECT_FALSE(skills.IsActive()) << "the close box, edges included";

  // Both points lie on the skill button, which toggles: the first click opens the window, the
  // second closes it.
  bar.OnMouse(0, 154, 5);
  EXPECT_TRUE(skills.IsActive());
  EXPECT_NE(skills.TextTexture(), nullptr) << "activated again: a new text texture";
  bar.OnMouse(0, 281, 26);
  EXPECT_FALSE(skills.IsActive());
  bar.OnMouse(0, 100, 10);
  bar.OnMouse(1, 160, 10);
  EXPECT_FALSE(skills.IsActive()) << "the other button and drags do nothing";

  // A shown mouse cursor clicks the bar through the controller, with the
  // mouse's own left button only; the click the bar takes goes no further.
  panel_test::SoundLog().clear();
  platform::input::SetFeedMode(true);
  {
    // The inner block destroys the input controller and the cursor before feed mode is switched
    // off.
    CInputController input;
    input.Initialize(nullptr, true, true, false);
    // Enter now sets button 0 as well, so the button state alone can't tell a key press from a
    // mouse press.
    input.SetKeyAssign(0, 0, platform::input::kKeyReturn);
    CMouseCursor cursor;
    CMouseCursor* savedCursor = g_pMouseCursor;
    g_pMouseCursor = &cursor;
    input.AddInputFilter(&CMouseCursor::TakeWindowClick);
    // The button's right part, past the skins' old width.
    cursor.m_Position.Set(270, 768 - 28 + 10, 0, 0);
    // The cursor at 270,750 is then at 270,10 within the bar, on the button that also took the
    // click at 281,26 above.
    bar.m_WindowPosition.Set(0, 768 - 28, 0, 0);
    bar.m_Active = 1;
    platform::input::Feed().mouse.buttons[0] = 0x80;
    input.Update(0);
    EXPECT_FALSE(skills.IsActive()) << "a hidden cursor clicks nothing";
    EXPECT_EQ(input.GetState(0).m_Buttons[0], 1);
    // A held button counts as one click, so the press must be released before a shown cursor can
    // see a new one.
    platform::input::Feed().mouse.buttons[0] = 0;
    input.Update(0);
    cursor.Revive();
    platform::input::Feed().SetKey(platform::input::kKeyReturn, true);
    input.Update(0);
    EXPECT_FALSE(skills.IsActive()) << "Enter carries button 0 but is no click";
    platform::input::Feed().SetKey(platform::input::kKeyReturn, false);
    platform::input::Feed().mouse.buttons[0] = 0x80;
    input.Update(0);
    EXPECT_TRUE(skills.IsActive());
    EXPECT_EQ(input.GetState(0).m_Buttons[0], 0) << "the bar took the click";
    for (int frame = 0; frame < 60; ++frame) input.Update(0);
    EXPECT_TRUE(skills.IsActive()) << "held: one click";
    EXPECT_EQ(input.GetState(0).m_Buttons[0], 0);
    // Restored while the local cursor still exists, so the global never points at a destroyed one.
    g_pMouseCursor = savedCursor;
  }
  platform::input::SetFeedMode(false);
  g_pSkillWindow = savedSkills;
}

}  // namespace
