// The edit control's typing, the holder's focus by Tab and by point, and the
// one hold every panel keeps on the modal stack and the normal-axis count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/KeyCodes.h"
#include "tests/ui/PanelTestSupport.h"
#include "ui/PanelInputHold.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlHolder.h"
#include "ui/UIOwner.h"

namespace {

using namespace platform::input;
using panel_test::PanelTest;

// The control is never put on the modal stack, so Poll alone does not reach it. Each frame hands
// it the input itself, after the poll has read the keys.
class EditTest : public PanelTest {
 protected:
  // One frame: the keys down, the poll, the control's update, its input.
  void Frame(std::initializer_list<int> down) {
    Keys(down);
    Poll();
    edit.Update();
    edit.OnInput(&input);
  }
  // A key pressed for one frame and let go in the next.
  void Tap(std::initializer_list<int> down) {
    Frame(down);
    // The frame without keys makes the next tap a new press. Without it the double l of "hello"
    // would be one held key.
    Frame({});
  }
  CUIOwner owner;
  CUIControlEdit edit;
};

TEST_F(EditTest, TypingTable) {
  const struct Case {
    const char* name;
    std::string text;
    int32_t caret;
    std::vector<int> keys;  // pressed together for one frame
    std::string expectText;
    int32_t expectCaret;
    // True only where a character goes in. Deleting, moving the caret and ignored keys stay
    // silent.
    bool sound;
  } cases[] = {
      {"letter", "", 0, {kKeyA}, "a", 1, true},
      {"left shift capital", "", 0, {kKeyLeftShift, kKeyA}, "A", 1, true},
      {"right shift stays small", "", 0, {kKeyRightShift, kKeyA}, "a", 1, true},
      {"insert at the caret", "ac", 1, {kKeyB}, "abc", 2, true},
      {"digit row", "", 0, {kKey7}, "7", 1, true},
      {"digit pad", "x", 1, {kKeyPad0}, "x0", 2, true},
      {"sixteenth taken", "abcdefghijklmno", 15, {kKeyZ}, "abcdefghijklmnoz", 16, true},
      {"seventeenth ignored", "abcdefghijklmnop", 16, {kKeyZ}, "abcdefghijklmnop", 16, false},
      {"space not taken", "ab", 2, {kKeySpace}, "ab", 2, false},
      {"backspace at 0", "abc", 0, {kKeyBackspace}, "abc", 0, false},
      {"backspace", "abc", 2, {kKeyBackspace}, "ac", 1, false},
      {"delete at the end", "abc", 3, {kKeyDelete}, "abc", 3, false},
      {"delete", "abc", 0, {kKeyDelete}, "bc", 0, false},
      {"delete on empty", "", 0, {kKeyDelete}, "", 0, false},
      {"right stops at the end", "ab", 2, {kKeyRight}, "ab", 2, false},
      {"left stops at 0", "ab", 0, {kKeyLeft}, "ab", 0, false},
      {"right before a letter", "ab", 0, {kKeyRight, kKeyC}, "ab", 1, false},
  };
  // Text and caret are set directly, so no case depends on what the one before it typed. The caret
  // must lie between 0 and the length of the text.
  for (const Case& c : cases) {
    edit.m_Text = c.text;
    edit.m_Caret = c.caret;
    Frame({});
    TakeSounds();
    // Keys takes only a braced list, so the keys of a case are set one by one after clearing the
    // feed. The rest is the same sequence as Frame.
    Keys({});
    for (int k : c.keys) Feed().SetKey(k, true);
    Poll();
    edit.Update();
    edit.OnInput(&input);
    EXPECT_EQ(edit.m_Text, c.expectText) << c.name;
    EXPECT_EQ(edit.m_Caret, c.expectCaret) << c.name;
    const std::vector<std::string> sounds = TakeSounds();
    EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{"menu_move"} : std::vector<std::string>{}) << c.name;
    Frame({});
  }
}

TEST_F(EditTest, HeldLeftRepeatsEverySecondFrameFromFrame24) {
  edit.m_Text = "abcdefghijklmnop";
  edit.m_Caret = 16;
  edit.m_Age = 0;
  std::vector<int> moved;
  for (int frame = 1; frame <= 60; ++frame) {
    const int32_t before = edit.m_Caret;
    Frame({kKeyLeft});
    if (edit.m_Caret != before) moved.push_back(frame);
  }
  std::vector<int> expected = {1};
  // The first press moves once, then the repeat moves at 24, 26 and so on up to 52. That is 1 + 15
  // = 16 moves, which brings the caret from 16 to 0, so the frames from 53 to 60 change nothing.
  for (int frame = 24; frame <= 52; frame += 2) expected.push_back(frame);
  EXPECT_EQ(moved, expected);
  EXPECT_EQ(edit.m_Caret, 0);
}

TEST_F(EditTest, ClearEmptiesAndPasswordKeepsTheText) {
  edit.m_Password = 1;
  for (int k : {kKeyH, kKeyE, kKeyL, kKeyL, kKeyO}) Tap({k});
  EXPECT_EQ(edit.Text(), "hello");
  EXPECT_EQ(edit.ShownText(), "*****");
  EXPECT_EQ(edit.m_Caret, 5);
  // The caret's x adds up the owner's left edge 100, the control's offset 20, a fixed 3 and five
  // characters of 10 pixels, 173 in all. The masked text has as many characters as the real one.
  owner.m_Rect.Set(100, 0, 0, 0);
  edit.m_pOwner = &owner;
  edit.m_Position.x = 20.0f;
  EXPECT_EQ(edit.CaretX(), 100 + 20 + 3 + 50) << "the caret moves 10 pixels per character";
  edit.Clear();
  EXPECT_EQ(edit.Text(), "");
  EXPECT_EQ(edit.m_Caret, 0);
}

// Three edit controls stacked under one owner at (100, 50). Here m_Rotation carries the width and
// height, so control i spans x 110..310 and y 70 + 40 i .. 100 + 40 i, with 10 pixels between
// neighbours.
class HolderTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    owner.m_Rect.Set(100, 50, 0, 0);
    for (int i = 0; i < 3; ++i) {
      controls[i].m_pOwner = &owner;
      controls[i].m_Position = {10.0f, 20.0f + 40.0f * static_cast<float>(i), 0.0f};
      controls[i].m_Rotation = {200.0f, 30.0f, 0.0f};
      holder.Add(&controls[i]);
    }
  }
  // The holder gets its input only for the poll with the keys down. The second poll just releases
  // them, so the next Press counts as new.
  void Press(std::initializer_list<int> down) {
    Keys(down);
    Poll();
    holder.OnInput(&input);
    Keys({});
    Poll();
  }
  // One digit per control in the order they were added. Comparing the whole string also shows that
  // the control focused before has lost its flag.
  std::string Flags() const {
    std::string s;
    for (const CUIControlEdit& c : controls) s += c.m_Focused ? '1' : '0';
    return s;
  }
  CUIOwner owner;
  CUIControlEdit controls[3];
  // Declared after the controls it points to, so it is destroyed before them.
  CUIControlHolder holder;
};

TEST_F(HolderTest, TabWrapsBothWays) {
  Press({kKeyTab});
  EXPECT_EQ(holder.m_FocusedIndex, 0);
  EXPECT_EQ(Flags(), "100");
  holder.SetFocus(2);
  Press({kKeyTab});
  EXPECT_EQ(Flags(), "100") << "Tab on the last control focuses the first";
  Press({kKeyLeftShift, kKeyTab});
  EXPECT_EQ(Flags(), "001") << "Shift+Tab on the first focuses the last";
  // The right Shift goes backwards too, from the last control to the middle one, although it gives
  // no capitals when typing.
  Press({kKeyRightShift, kKeyTab});
  EXPECT_EQ(Flags(), "010");
  // One sound for each of the four Tab presses. The SetFocus call in between is silent.
  EXPECT_EQ(TakeSounds().size(), 4u);

  CUIControlHolder empty;
  // A stale index in a holder without controls: Tab has nothing to focus, so it resets the index
  // to -1 and makes no sound.
  empty.m_FocusedIndex = 3;
  Keys({kKeyTab});
  Poll();
  empty.OnInput(&input);
  EXPECT_EQ(empty.m_FocusedIndex, -1);
  EXPECT_TRUE(TakeSounds().empty());
}

// The key goes to the focused control alone, and the holder passes it on without an Update of the
// control.
TEST_F(HolderTest, TheFocusedControlTypes) {
  holder.SetFocus(1);
  Press({kKeyQ});
  EXPECT_EQ(controls[0].Text(), "");
  EXPECT_EQ(controls[1].Text(), "q");
}

TEST_F(HolderTest, ClickFocusIncludesTheRightAndBottomEdges) {
  // The second control spans x 110..310 and y 110..140.
  const struct {
    int32_t x, y;
    const char* flags;
  } cases[] = {
      {310, 140, "010"}, {110, 110, "010"}, {311, 125, "010"}, {200, 141, "010"}, {200, 150, "001"},
      {200, 75, "100"},  {0, 0, "100"},
  };
  holder.SetFocus(1);
  // The order of the cases matters, because a miss keeps the focus of the last hit. (311, 125) is
  // one pixel past the right edge and (200, 141) lies in the gap, so both leave "010", while (0,
  // 0) leaves the "100" of the case before it.
  for (const auto& c : cases) {
    holder.FocusAt(c.x, c.y);
    EXPECT_EQ(Flags(), c.flags) << c.x << "," << c.y;
  }
  TakeSounds();
  holder.FocusAt(200, 75);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"menu_move"}) << "a hit on the focused control sounds too";
  CUIControlHolder empty;
  empty.FocusAt(0, 0);
  EXPECT_EQ(empty.m_FocusedIndex, -1);
}

// The hold every panel keeps: open, reopen, close and close again.
TEST_F(PanelTest, HoldPushesAndCountsOnlyOnRealTransitions) {
  CUIOwner a, b;
  // kModal puts the panel on the modal stack and kNormalAxis adds one to the count. A hold touches
  // only what its flags name.
  CPanelInputHold modal(CPanelInputHold::kModal | CPanelInputHold::kNormalAxis);
  CPanelInputHold other(CPanelInputHold::kModal);
  CPanelInputHold axisOnly(CPanelInputHold::kNormalAxis);

  modal.Take(&a);
  modal.Take(&a);
  EXPECT_EQ(input.m_ModalStack, std::vector<CObject*>{&a}) << "reopening does not push again";
  EXPECT_EQ(input.m_NormalAxisCount, 1);
  other.Take(&b);
  axisOnly.Take(&b);
  // axisOnly was taken for the same panel as other, yet b is on the stack once, since that hold
  // has no modal flag. The count is 2, from modal and axisOnly.
  EXPECT_EQ(input.m_ModalStack, (std::vector<CObject*>{&a, &b}));
  EXPECT_EQ(input.m_NormalAxisCount, 2);

  // a lies under b by now, so releasing must remove that very panel and not whatever is on top.
  modal.Release();
  modal.Release();
  EXPECT_EQ(input.m_ModalStack, std::vector<CObject*>{&b});
  EXPECT_EQ(input.m_NormalAxisCount, 1) << "a second close does not take another's share";
  axisOnly.Release();
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  {
    // No Release is called in this block. The destructor takes a off the stack and lowers the
    // count again.
    CPanelInputHold scoped(CPanelInputHold::kModal | CPanelInputHold::kNormalAxis);
    scoped.Take(&a);
    EXPECT_EQ(input.m_ModalStack.size(), 2u);
  }
  EXPECT_EQ(input.m_ModalStack, std::vector<CObject*>{&b}) << "a hold gives back what it holds when it goes";
  EXPECT_EQ(input.m_NormalAxisCount, 0);
  other.Release();
  EXPECT_TRUE(input.IsModalStackEmpty());
}

// What is down as a panel opens or closes was pressed for what was there
// before: it waits for its release. Taking or giving back a hold that
// changes nothing holds nothing over.
TEST_F(PanelTest, OpeningAndClosingHoldOverWhatIsDown) {
  CUIOwner panel;
  CPanelInputHold hold(CPanelInputHold::kModal);
  Keys({platform::input::kKeyReturn});
  Poll();
  // Return is already down when the hold is taken. It reads as up at once, without waiting for
  // another poll.
  hold.Take(&panel);
  EXPECT_FALSE(input.IsKeyDown(platform::input::kKeyReturn));
  Poll();
  EXPECT_FALSE(input.IsKeyDown(platform::input::kKeyReturn)) << "still the press that opened it";
  // Return stays held over while Z is a fresh press. A second Take that held keys over again would
  // swallow Z as well.
  Keys({platform::input::kKeyReturn, platform::input::kKeyZ});
  Poll();
  hold.Take(&panel);
  EXPECT_TRUE(input.IsKeyPushed(platform::input::kKeyZ)) << "already open: nothing is held over";
  hold.Release();
  EXPECT_FALSE(input.IsKeyDown(platform::input::kKeyZ)) << "the press that closed it";
  hold.Release();
  // The poll with no keys ends the holding over. Without it Return, down since before the panel
  // opened, would not count as pushed again.
  Keys({});
  Poll();
  Keys({platform::input::kKeyReturn});
  Poll();
  EXPECT_TRUE(input.IsKeyPushed(platform::input::kKeyReturn));
}

}  // namespace
