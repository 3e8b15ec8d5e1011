/*
 * Drives a CInputController one Update at a time from a simulated device feed and checks the
 * state, the key queries and the listener calls that come out. A test sets keys, buttons or stick
 * values on the shared Feed() record, runs a frame and reads the slot's state or the controller's
 * own tables. Feed values stay until changed, so a key set down once is held through the frames
 * that follow. FakeListener objects write to a log vector, which turns the order of dispatch into
 * a list that can be compared. The window-active flag sits in a CApplication that the fixture owns
 * beside the controller.
 */
#include "ui/InputController.h"

#include "core/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "platform/input/InputFeed.h"
#include "platform/input/KeyCodes.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform::input;

// A listener that writes its name into a shared log when called.
class FakeListener : public CObject {
 public:
  // The log is kept by reference, so the vector has to outlive the listener. The tests declare it
  // before their listeners, which makes it the last of them to be destroyed.
  FakeListener(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void OnInput(CInputController* input) override {
    // The name goes in before the hook runs, so whatever the hook logs itself comes after it, as
    // with "menu" and then "button0=1 return=1" in the filter test.
    log_.push_back(name_);
    if (onInput) onInput(input);
  }
  // Optional extra behaviour. Calling an empty std::function throws, hence the test in OnInput.
  std::function<void(CInputController*)> onInput;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Gives each test a fresh controller with mouse, keyboard and game controller. The controller
// outlives the listeners a test creates in its body, so no frame may run on input_ once those are
// gone.
class InputControllerTest : public ::testing::Test {
 protected:
  // Feed mode and the attached flag are set before Initialize, because the devices are looked for
  // there and the assertion below expects all three. A fatal failure in SetUp makes googletest
  // skip the test body, so no test runs with a device lacking.
  void SetUp() override {
    SetFeedMode(true);
    Feed().gameControllerAttached = true;
    input_.Initialize(nullptr, true, true, true);
    ASSERT_TRUE(input_.HasMouse() && input_.HasKeyboard() && input_.HasGameController());
  }
  // Feed mode is switched through a free function and not through the fixture, so it is turned off
  // here to keep it from reaching the tests that run afterwards.
  void TearDown() override { SetFeedMode(false); }

  // Runs one frame and returns the current state of slot 0 by reference. Read it before the next
  // Update or fetch it again, since it need not go on describing the frame it was taken from.
  const CInputState& Frame() {
    input_.Update(0);
    return input_.GetState(0);
  }
  // Writes button 0 as the leftmost character and any non-zero value as 1, so a state with only
  // button 5 down gives "0000010000000000".
  static std::string Buttons(const CInputState& s) {
    std::string out;
    for (uint8_t b : s.m_Buttons) out += b ? '1' : '0';
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the folder exists before the
  // application and the controller and goes after them.
  kelvo_test::TempGameFolder folder_;
  CApplication app_;  // the window-active flag
  CInputController input_;
};

// Follows one key through the whole range of its frame counter: below the threshold, at it, at the
// top of 8 bits, past the wrap and after the release.
TEST_F(InputControllerTest, HeldCounterReachesTheThresholdAndWraps) {
  ASSERT_EQ(CInputController::HeldThreshold(), 24);
  Feed().SetKey(kKeySpace, true);
  for (int frame = 1; frame <= 23; ++frame) {
    Frame();
    // Pushed is the edge and holds on frame 1 only, while down holds on each frame. Held needs the
    // count to reach 24, so it is still false at 23.
    EXPECT_EQ(input_.IsKeyPushed(kKeySpace), frame == 1) << frame;
    EXPECT_TRUE(input_.IsKeyDown(kKeySpace));
    EXPECT_FALSE(input_.IsKeyHeld(kKeySpace)) << frame;
  }
  Frame();
  EXPECT_TRUE(input_.IsKeyHeld(kKeySpace)) << "24 frames";
  // 255 is the last value an 8-bit counter can hold, so this is the last frame on which held is
  // true before the wrap.
  for (int frame = 25; frame < 256; ++frame) Frame();
  EXPECT_TRUE(input_.IsKeyHeld(kKeySpace)) << "255 frames";
  // The 8-bit counter wraps at 256 and needs 24 more frames again.
  for (int frame = 256; frame < 256 + 24; ++frame) {
    // Frame 256 puts the counter at 0 and frame 279 at 23, one short of the threshold. The frame
    // after the loop is number 280, where the count is 24 and the key is held again.
    Frame();
    EXPECT_FALSE(input_.IsKeyHeld(kKeySpace)) << frame;
  }
  Frame();
  EXPECT_TRUE(input_.IsKeyHeld(kKeySpace));
  // Let go: the counter starts from 0.
  Feed().SetKey(kKeySpace, false);
  Frame();
  EXPECT_FALSE(input_.IsKeyDown(kKeySpace));
  EXPECT_FALSE(input_.IsKeyHeld(kKeySpace));
  // The counter is read directly because IsKeyHeld would be false for any count below 24, not just
  // for 0.
  EXPECT_EQ(input_.m_HeldFrames[kKeySpace], 0);
}

// The free functions ask whatever controller g_pInputController points to. With a null pointer
// they answer false, although the key is down in input_.
TEST_F(InputControllerTest, GlobalKeyTestsReadTheOneInstance) {
  Feed().SetKey(kKeyReturn, true);
  Frame();
  EXPECT_FALSE(IsKeyDown(kKeyReturn)) << "no instance yet";
  g_pInputController = &input_;
  EXPECT_TRUE(IsKeyDown(kKeyReturn));
  EXPECT_TRUE(IsKeyPushed(kKeyReturn));
  EXPECT_FALSE(IsKeyHeld(kKeyReturn));
  // The codes just outside 0 to 255 on either side answer false.
  EXPECT_FALSE(IsKeyDown(-1));
  EXPECT_FALSE(IsKeyDown(256));
  // The global pointer would otherwise go on pointing at this fixture's controller after it is
  // destroyed. The checks above are EXPECTs, so this line is reached even when one of them fails.
  g_pInputController = nullptr;
}

// The direction table is ordered up, down, left, right. Normal-axis mode puts the arrow keys in
// charge whatever the preset, and it is counted, so that nested users can each begin and end it.
TEST_F(InputControllerTest, DirectionPresetsAndTheNormalAxisMode) {
  EXPECT_EQ(std::vector<int32_t>(input_.m_DirectionKeys, input_.m_DirectionKeys + 4),
            (std::vector<int32_t>{200, 208, 203, 205}));
  input_.SetWASDKeys();
  EXPECT_EQ(std::vector<int32_t>(input_.m_DirectionKeys, input_.m_DirectionKeys + 4),
            (std::vector<int32_t>{17, 31, 30, 32}));

  Feed().SetKey(kKeyW, true);
  EXPECT_EQ(Frame().m_Y, 10000);
  // A menu is open: the arrow keys steer and W does nothing.
  input_.BeginNormalAxisMode();
  // W is still down in the feed here; only the mode has changed, and that alone takes its effect
  // away.
  EXPECT_EQ(Frame().m_Y, 0);
  Feed().SetKey(kKeyW, false);
  Feed().SetKey(kKeyUp, true);
  EXPECT_EQ(Frame().m_Y, 10000);
  input_.EndNormalAxisMode();
  // One end more than there were begins. The count has to stop at 0: at -1, the next begin would
  // only bring it back to 0 and the mode would not come on.
  input_.EndNormalAxisMode();
  EXPECT_EQ(input_.m_NormalAxisCount, 0);
  EXPECT_EQ(Frame().m_Y, 0) << "the Up arrow is no direction key under W, S, A, D";
  Feed().SetKey(kKeyUp, false);
  Feed().SetKey(kKeyA, true);
  EXPECT_EQ(Frame().m_X, -10000);

  input_.SetArrowKeys();
  // A is still down, but it stopped being a direction key with the change of preset, so x falls
  // back to 0.
  EXPECT_EQ(Frame().m_X, 0);
  // A level change ends every open normal-axis mode.
  input_.BeginNormalAxisMode();
  input_.BeginNormalAxisMode();
  // Two begins are open at this point, and Reset clears both at once instead of undoing one.
  input_.Reset();
  EXPECT_EQ(input_.m_NormalAxisCount, 0);
}

// Opposite directions held together do not cancel out: left beats right and up beats down.
TEST_F(InputControllerTest, OppositeKeysLeftAndUpWin) {
  Feed().SetKey(kKeyLeft, true);
  Feed().SetKey(kKeyRight, true);
  Feed().SetKey(kKeyUp, true);
  Feed().SetKey(kKeyDown, true);
  const CInputState& s = Frame();
  EXPECT_EQ(s.m_X, -10000);
  EXPECT_EQ(s.m_Y, 10000);
  // The key-driven magnitude follows the calibration at once.
  input_.SetAxisCalibration(100, 200, 3000, 4000);
  // The arguments are the dead zones for x and y, then the ranges for x and y. The y values are
  // kept in the m_Z members, so the vertical key gives 4000 and the horizontal one 3000.
  EXPECT_EQ(input_.m_DeadZone.m_Z, 200);
  EXPECT_EQ(input_.m_AxisRange.m_Z, 4000);
  Frame();
  EXPECT_EQ(input_.GetState(0).m_X, -3000);
  EXPECT_EQ(input_.GetState(0).m_Y, 4000);
}

// The axes are judged one by one: a value counts only when it lies more than 2000 from the centre,
// and a direction key replaces the stick on its own axis alone. Stick y comes out with its sign
// turned.
TEST_F(InputControllerTest, StickDeadZoneAndTheKeyboardWins) {
  struct Case {
    int32_t stickX, stickY;
    int key;  // a direction key held, or 0
    int32_t x, y;
  } cases[] = {
      {1500, 0, 0, 0, 0},          // inside the dead zone
      {2000, 0, 0, 0, 0},          // on its edge
      {2001, 0, 0, 2001, 0},       // just outside
      {-2001, 0, 0, -2001, 0},
      {0, 5000, 0, 0, -5000},      // the stick's y grows downwards
      {0, -2500, 0, 0, 2500},
      {-5000, 9000, kKeyRight, 10000, -9000},  // the key's x stands, the stick's y is taken
      {-5000, 9000, kKeyUp, -5000, 10000},
  };
  for (const Case& c : cases) {
    // Both stick axes are written in every case, and the key is let go at the end of the pass, so
    // nothing carries over from one case to the next.
    Feed().joystick.x = c.stickX;
    Feed().joystick.y = c.stickY;
    if (c.key) Feed().SetKey(c.key, true);
    const CInputState& s = Frame();
    EXPECT_EQ(s.m_X, c.x) << c.stickX << "," << c.stickY;
    EXPECT_EQ(s.m_Y, c.y) << c.stickX << "," << c.stickY;
    if (c.key) Feed().SetKey(c.key, false);
  }
  EXPECT_EQ(input_.m_JoyState.x, -5000) << "the raw record is kept";
}

// Checks the default bindings from three sources that feed the same 16 buttons. Key and mouse can
// drive one button together, which still shows as a single 1. Key D sits on button 5, not on the
// one after A.
TEST_F(InputControllerTest, ButtonsFromKeysMouseAndPad) {
  struct Case {
    const char* what;
    int key;
    int mouseButton;
    int padButton;
    const char* buttons;
  } cases[] = {
      {"nothing", 0, -1, -1, "0000000000000000"},
      {"Z", kKeyZ, -1, -1, "1000000000000000"},
      {"X", kKeyX, -1, -1, "0100000000000000"},
      {"C", kKeyC, -1, -1, "0010000000000000"},
      {"A", kKeyA, -1, -1, "0001000000000000"},
      {"D", kKeyD, -1, -1, "0000010000000000"},
      {"left mouse", 0, 0, -1, "1000000000000000"},
      {"right mouse", 0, 1, -1, "0100000000000000"},
      {"middle mouse", 0, 2, -1, "0000000000000000"},
      {"pad 0", 0, -1, 0, "1000000000000000"},
      {"pad 5", 0, -1, 5, "0000010000000000"},
      {"pad 6 is unbound", 0, -1, 6, "0000000000000000"},
      {"Z with the left mouse", kKeyZ, 0, -1, "1000000000000000"},
  };
  for (const Case& c : cases) {
    // Lets go of whatever the case before pressed. The attached flag is set again afterwards so
    // that the pad cases still have a pad.
    Feed().Reset();
    Feed().gameControllerAttached = true;
    if (c.key) Feed().SetKey(c.key, true);
    // Button 0 is a real mouse and pad button, so -1 stands for none here, while the key column
    // uses 0.
    if (c.mouseButton >= 0) Feed().mouse.buttons[c.mouseButton] = kPressed;
    if (c.padButton >= 0) Feed().joystick.buttons[c.padButton] = kPressed;
    EXPECT_EQ(Buttons(Frame()), c.buttons) << c.what;
  }
}

// Device 0 is the keyboard and device 1 the pad. Indexes 0 to 15 name buttons and, for the
// keyboard only, -1 to -4 name up, down, left and right. Key codes end at 255 and pad buttons at
// 31. Code -1 unbinds a button but is ignored for a direction.
TEST_F(InputControllerTest, KeyAssignTakesValidBindingsOnly) {
  input_.SetKeyAssign(0, 7, kKeySpace);
  input_.SetKeyAssign(0, 0, -1);       // unbind Z
  input_.SetKeyAssign(0, -1, kKeyI);   // up
  input_.SetKeyAssign(0, -4, kKeyL);   // right
  input_.SetKeyAssign(1, 15, 31);
  // Ignored: bad device, index or code.
  input_.SetKeyAssign(0, 16, kKeyQ);
  input_.SetKeyAssign(0, -5, kKeyQ);
  input_.SetKeyAssign(0, 1, 256);
  input_.SetKeyAssign(0, -2, -1);
  input_.SetKeyAssign(1, -1, 3);
  input_.SetKeyAssign(1, 2, 32);
  input_.SetKeyAssign(2, 3, kKeyQ);

  // Each refused call aimed at an entry that still has its default, so a call that got through
  // would show here as Q or another number.
  EXPECT_EQ(input_.m_KeyMap[1], kKeyX);
  EXPECT_EQ(input_.m_DirectionKeys[CInputController::kDown], kKeyDown);
  EXPECT_EQ(input_.m_PadMap[2], 2);
  EXPECT_EQ(input_.m_KeyMap[3], kKeyA);

  Feed().SetKey(kKeySpace, true);
  Feed().SetKey(kKeyZ, true);
  Feed().SetKey(kKeyI, true);
  Feed().SetKey(kKeyL, true);
  Feed().joystick.buttons[31] = kPressed;
  const CInputState& s = Frame();
  // Space gives button 7 and pad button 31 gives button 15. Z is down too but unbound, so button 0
  // stays 0.
  EXPECT_EQ(Buttons(s), "0000000100000001");
  EXPECT_EQ(s.m_Y, 10000);
  EXPECT_EQ(s.m_X, 10000);
}

// A positive setting becomes a factor of n / 50, so 100 gives 2.0 and 1 gives 0.02. Zero and
// negative settings fall back to 1.0.
TEST_F(InputControllerTest, MouseSettings) {
  struct Case {
    int32_t n;
    float factor;
  } cases[] = {{0, 1.0f}, {-3, 1.0f}, {50, 1.0f}, {100, 2.0f}, {1, 0.02f}};
  for (const Case& c : cases) {
    input_.SetMouseSensitivity(c.n);
    EXPECT_FLOAT_EQ(input_.m_MouseSensitivity, c.factor) << c.n;
  }
  input_.SetMouseInvert(true);
  EXPECT_EQ(input_.m_MouseSign, -1.0f);
  input_.SetMouseInvert(false);
  EXPECT_EQ(input_.m_MouseSign, 1.0f);

  Feed().mouse.x = 7;
  Feed().mouse.y = -3;
  // The factor is still 0.02 from the last case, yet the state reports 7 and -3: it carries the
  // movement as the device gave it, without the sensitivity.
  const CInputState& s = Frame();
  EXPECT_EQ(s.m_MouseDX, 7);
  EXPECT_EQ(s.m_MouseDY, -3);
}

// Without a modal entry the order is ordinary listeners as added, then level listeners, then fixed
// ones. With one, only the entry pushed last and the fixed listeners run.
TEST_F(InputControllerTest, ModalTopAloneThenPermanentLevelAndFixedLast) {
  std::vector<std::string> log;
  FakeListener status("status", log), menu("menu", log), runner("runner", log), cursor("cursor", log),
      panel("panel", log), dialog("dialog", log);
  input_.AddListener(&status);
  input_.AddListener(&menu);
  input_.AddLevelListener(&runner);
  input_.AddFixedListener(&cursor);

  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"status", "menu", "runner", "cursor"}));

  log.clear();
  input_.PushModal(&panel);
  input_.PushModal(&dialog);
  EXPECT_FALSE(input_.IsModalStackEmpty());
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"dialog", "cursor"}));

  // The lower panel closes first: the dialog stays on top.
  log.clear();
  // The panel is taken out from under the dialog, so removal goes by pointer and not by position
  // on the stack.
  input_.RemoveModal(&panel);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"dialog", "cursor"}));

  log.clear();
  input_.RemoveModal(&dialog);
  input_.RemoveModal(&dialog);  // not there any more: nothing happens
  EXPECT_TRUE(input_.IsModalStackEmpty());
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"status", "menu", "runner", "cursor"}));

  // A null top entry holds nothing back.
  log.clear();
  input_.PushModal(nullptr);
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"status", "menu", "runner", "cursor"}));
  input_.RemoveModal(nullptr);

  // A level change forgets the level listeners only.
  log.clear();
  // The runner has to be added again for a new level, while the status and menu listeners stay
  // registered.
  input_.Reset();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"status", "menu", "cursor"}));
}

// Changes to the modal stack made inside a listener must not disturb the dispatch that is under
// way. The menu pushes the panel in frame 1, but "later" still runs and the panel waits for frame
// 2. There the panel removes itself, and the cursor is still called after it.
TEST_F(InputControllerTest, PanelOpeningDuringDispatchTakesTheNextFrame) {
  std::vector<std::string> log;
  FakeListener menu("menu", log), later("later", log), cursor("cursor", log), panel("panel", log);
  menu.onInput = [&](CInputController* c) {
    if (c->IsModalStackEmpty()) c->PushModal(&panel);
  };
  panel.onInput = [&](CInputController* c) { c->RemoveModal(&panel); };
  input_.AddListener(&menu);
  input_.AddListener(&later);
  input_.AddFixedListener(&cursor);

  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"menu", "later", "cursor"}));
  log.clear();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"panel", "cursor"}));
  log.clear();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"menu", "later", "cursor"}));
}

TEST_F(InputControllerTest, InactiveWindowGivesEmptyInputAndNoDispatch) {
  std::vector<std::string> log;
  FakeListener menu("menu", log), cursor("cursor", log);
  input_.AddListener(&menu);
  input_.AddFixedListener(&cursor);

  Feed().SetKey(kKeyRight, true);
  Feed().SetKey(kKeyZ, true);
  Feed().mouse.x = 12;
  Feed().joystick.y = 8000;
  // With the call in the assertion below this makes 31 frames, past the 24 needed for held, so
  // going inactive has a held key and a full axis to clear.
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_EQ(Frame().m_X, 10000);
  ASSERT_TRUE(input_.IsKeyHeld(kKeyZ));
  log.clear();

  app_.m_WindowActive = 0;
  const CInputState& s = Frame();
  EXPECT_EQ(Buttons(s), "0000000000000000");
  EXPECT_EQ(s.m_X, 0);
  EXPECT_EQ(s.m_Y, 0);
  EXPECT_EQ(s.m_MouseDX, 0);
  EXPECT_FALSE(input_.IsKeyDown(kKeyZ));
  EXPECT_FALSE(input_.IsKeyHeld(kKeyZ));
  // The slot moves on even while the window is inactive: the last active frame becomes the
  // previous state instead of being wiped as well.
  EXPECT_EQ(input_.GetPrevState(0).m_X, 10000);
  EXPECT_TRUE(log.empty());

  // Keys still down when the window comes back were pressed while another
  // window had the keyboard: they count once released and pressed anew.
  app_.m_WindowActive = 1;
  EXPECT_EQ(Frame().m_X, 0);
  EXPECT_FALSE(input_.IsKeyDown(kKeyZ));
  EXPECT_EQ(log, (std::vector<std::string>{"menu", "cursor"}));
  Feed().SetKey(kKeyZ, false);
  // The release needs a frame of its own. If the key went up and down again between two updates,
  // the controller would see it down throughout and keep ignoring it.
  Frame();
  Feed().SetKey(kKeyZ, true);
  Frame();
  EXPECT_TRUE(input_.IsKeyPushed(kKeyZ));
}

TEST_F(InputControllerTest, LostDeviceGivesNothingAndTheRestGoesOn) {
  std::vector<std::string> log;
  FakeListener menu("menu", log);
  input_.AddListener(&menu);
  Feed().SetKey(kKeyUp, true);
  Feed().mouse.x = 5;
  Feed().mouse.buttons[1] = kPressed;
  Feed().joystick.x = 9000;
  Feed().joystick.buttons[2] = kPressed;
  Frame();
  log.clear();

  // With all devices present, x 9000 and button 2 come from the pad, y 10000 from the Up key, and
  // the movement of 5 and button 1 from the mouse. Each case lists what is left when one of them
  // drops out.
  struct Case {
    const char* what;
    bool InputFeed::*lost;
    int32_t x, y, dx;
    const char* buttons;
  } cases[] = {
      {"game controller", &InputFeed::gameControllerLost, 0, 10000, 5, "0100000000000000"},
      {"keyboard", &InputFeed::keyboardLost, 9000, 0, 5, "0110000000000000"},
      {"mouse", &InputFeed::mouseLost, 9000, 10000, 0, "0010000000000000"},
  };
  for (const Case& c : cases) {
    // The case holds a pointer to a member of InputFeed, so one loop can flip a different flag
    // each time. The dot in c.lost binds tighter than the .* operator, so no brackets are needed.
    Feed().*c.lost = true;
    for (int frame = 0; frame < 2; ++frame) {
      const CInputState& s = Frame();
      EXPECT_EQ(s.m_X, c.x) << c.what;
      EXPECT_EQ(s.m_Y, c.y) << c.what;
      EXPECT_EQ(s.m_MouseDX, c.dx) << c.what;
      EXPECT_EQ(Buttons(s), c.buttons) << c.what;
    }
    EXPECT_EQ(log.size(), 2u) << c.what << ": the listeners still run";
    log.clear();
    // Back again on the next frame.
    Feed().*c.lost = false;
    Frame();
    const CInputState& s = Frame();
    // Keys and buttons that stayed down count again without a release, unlike after the window was
    // inactive.
    EXPECT_EQ(s.m_X, 9000) << c.what;
    EXPECT_EQ(s.m_Y, 10000) << c.what;
    EXPECT_EQ(Buttons(s), "0110000000000000") << c.what;
    log.clear();
  }
}

// A controller that is asked for but not attached is no error, and a mouse that was not asked for
// is ignored: left mouse is down in the feed, yet only button 1 from X shows.
TEST_F(InputControllerTest, ControllerIsOptional) {
  CInputController bare;
  Feed().gameControllerAttached = false;
  bare.Initialize(nullptr, false, true, true);
  EXPECT_FALSE(bare.HasGameController());
  EXPECT_FALSE(bare.HasMouse());
  Feed().SetKey(kKeyX, true);
  Feed().mouse.buttons[0] = kPressed;
  bare.Update(0);
  EXPECT_EQ(Buttons(bare.GetState(0)), "0100000000000000");
}

// Each injection makes the current state of the slot the previous one and takes over axes and
// buttons. This is how replayed input reaches the second slot.
TEST_F(InputControllerTest, InjectedStateMovesTheSlotOn) {
  CInputState a;
  a.m_X = -10000;
  a.m_Y = 10000;
  a.m_MouseDX = 44;
  a.m_Buttons[3] = 1;
  input_.InjectState(1, &a);
  const CInputState& cur = input_.GetState(1);
  EXPECT_EQ(cur.m_X, -10000);
  EXPECT_EQ(cur.m_Y, 10000);
  EXPECT_EQ(cur.m_MouseDX, 0) << "mouse movement is not injected";
  EXPECT_EQ(cur.m_Buttons[3], 1);

  CInputState b;
  b.m_Buttons[0] = 1;
  input_.InjectState(1, &b);
  EXPECT_EQ(input_.GetPrevState(1).m_X, -10000);
  EXPECT_EQ(input_.GetPrevState(1).m_Buttons[3], 1);
  EXPECT_EQ(input_.GetState(1).m_Buttons[0], 1);
  EXPECT_EQ(input_.GetState(1).m_X, 0);

  // A null state and a slot out of range change nothing. Had the null call moved the slot on, the
  // previous x would now be 0 and not -10000.
  input_.InjectState(1, nullptr);
  input_.InjectState(5, &a);
  EXPECT_EQ(input_.GetPrevState(1).m_X, -10000);
  EXPECT_EQ(input_.GetState(1).m_Buttons[0], 1);
  // The local player's slot is untouched.
  EXPECT_EQ(input_.GetState(0).m_X, 0);
}

// A press belongs to the place that acted on it: from the moment the input
// is held over, what is down counts as up (for the listeners still to come
// in this frame too) until it has been released once; then it presses anew.
TEST_F(InputControllerTest, HeldOverPressesCountAgainOnlyAfterARelease) {
  // One way to press something, and the button where it shows. A button of -1 means that the press
  // shows on the vertical axis instead.
  struct Source {
    const char* name;
    std::function<void(bool)> press;
    int button;
  };
  const Source sources[] = {
      {"key Z", [](bool on) { Feed().SetKey(kKeyZ, on); }, 0},
      {"left mouse button", [](bool on) { Feed().mouse.buttons[0] = on ? kPressed : 0; }, 0},
      {"pad button 1", [](bool on) { Feed().joystick.buttons[1] = on ? kPressed : 0; }, 1},
      {"arrow Up", [](bool on) { Feed().SetKey(kKeyUp, on); }, -1},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    std::vector<std::string> log;
    FakeListener taker("taker", log), later("later", log);
    bool take = true;
    std::vector<bool> seenLater;
    auto pressed = [&](const CInputState& s) { return source.button < 0 ? s.m_Y != 0 : s.m_Buttons[source.button] != 0; };
    // The taker is registered first, so it holds the press over before "later" looks at the same
    // frame.
    taker.onInput = [&](CInputController* c) {
      if (take && pressed(c->GetState(0))) c->HoldOverPresses();
    };
    later.onInput = [&](CInputController* c) { seenLater.push_back(pressed(c->GetState(0))); };
    // Each source gets a new controller, so no press held over in one pass can affect the next.
    CInputController input;
    input.Initialize(nullptr, true, true, true);
    input.AddListener(&taker);
    input.AddListener(&later);

    source.press(true);
    input.Update(0);
    EXPECT_FALSE(pressed(input.GetState(0))) << "taken: gone for the rest of the frame";
    take = false;
    for (int frame = 0; frame < 60; ++frame) input.Update(0);
    // One entry comes from the frame in which the press was taken and 60 from the loop, 61 in all.
    EXPECT_EQ(seenLater, std::vector<bool>(61, false)) << "held for 60 frames more: still the taker's";
    EXPECT_FALSE(input.IsKeyDown(kKeyZ));
    EXPECT_FALSE(input.IsMouseButtonDown(0));

    source.press(false);
    input.Update(0);
    source.press(true);
    input.Update(0);
    EXPECT_TRUE(seenLater.back()) << "pressed anew after a release";
    EXPECT_FALSE(pressed(input.GetPrevState(0)));
    // The feed is shared by all passes, so the source is let go before the next one starts.
    source.press(false);
  }
}

TEST_F(InputControllerTest, LevelChangeAndTheWindowComingBackHoldOverWhatIsDown) {
  Feed().SetKey(kKeyZ, true);
  Frame();
  ASSERT_TRUE(input_.IsKeyPushed(kKeyZ));
  // Acts on the current state at once, without an Update. It holds over only what is down at this
  // moment, so X, pressed afterwards but before the next frame, counts as new.
  input_.Reset();
  EXPECT_EQ(input_.GetState(0).m_Buttons[0], 0) << "the level change takes the press at once";
  Feed().SetKey(kKeyX, true);
  const CInputState& s = Frame();
  EXPECT_EQ(s.m_Buttons[0], 0) << "Z was pressed for the old level";
  EXPECT_EQ(s.m_Buttons[1], 1) << "X is a new press";
  EXPECT_FALSE(input_.IsKeyHeld(kKeyZ));

  // Keys pressed while the window was in the background (Alt+Tab back)
  // were meant for another window.
  Feed().SetKey(kKeyX, false);
  app_.m_WindowActive = 0;
  Frame();
  Feed().SetKey(kKeyC, true);
  // C goes down during an inactive frame, so it is already down when the window returns and gives
  // nothing until it is released.
  Frame();
  app_.m_WindowActive = 1;
  EXPECT_EQ(Frame().m_Buttons[2], 0);
  Feed().SetKey(kKeyC, false);
  Frame();
  Feed().SetKey(kKeyC, true);
  EXPECT_EQ(Frame().m_Buttons[2], 1);
}

// The window layer's filters see the frame before any listener; what they
// consume is gone for everyone, and nothing else is. Keys bound to button 0
// are no mouse button.
TEST_F(InputControllerTest, FiltersRunFirstAndConsumeOnlyWhatTheyTake) {
  // The filter lambda captures nothing, and a static local is the kind of local variable it can
  // still use.
  static std::vector<std::string>* log = nullptr;
  std::vector<std::string> notes;
  log = &notes;
  FakeListener menu("menu", notes);
  menu.onInput = [&](CInputController* c) {
    notes.push_back(std::string("button0=") + (c->GetState(0).m_Buttons[0] ? "1" : "0") +
                    " return=" + (c->IsKeyDown(kKeyReturn) ? "1" : "0"));
  };
  input_.AddListener(&menu);
  // Puts Enter on button 0, where the left mouse button already is, so the test can tell the
  // shared button from the device behind it.
  input_.SetKeyAssign(0, 0, kKeyReturn);
  input_.AddInputFilter([](CInputController& c) {
    log->push_back("filter");
    if (c.IsMouseButtonPushed(0)) c.ConsumeMouseButton(0);
    // Consuming Enter has to clear button 0 as well, since the key is bound to it. The third
    // "button0=0 return=0" shows both gone.
    if (c.IsKeyDown(kKeyLeftAlt)) c.ConsumeKey(kKeyReturn);
  });

  Feed().SetKey(kKeyReturn, true);
  Frame();
  EXPECT_FALSE(input_.IsMouseButtonDown(0)) << "Enter carries button 0 but is no mouse button";
  Feed().SetKey(kKeyReturn, false);
  Feed().mouse.buttons[0] = kPressed;
  Frame();
  Feed().mouse.buttons[0] = 0;
  Feed().SetKey(kKeyLeftAlt, true);
  Feed().SetKey(kKeyReturn, true);
  Frame();
  EXPECT_TRUE(input_.IsKeyDown(kKeyLeftAlt)) << "only the consumed key is gone";
  EXPECT_EQ(notes, (std::vector<std::string>{"filter", "menu", "button0=1 return=1", "filter", "menu",
                                             "button0=0 return=0", "filter", "menu", "button0=0 return=0"}));
  // The static pointer outlives the local vector, so it is cleared before the vector goes.
  log = nullptr;
}

}  // namespace
