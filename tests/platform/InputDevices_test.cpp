/*
 * Drives the input devices through acquire, read, loss and re-acquire, first from values written
 * into a shared feed and then through SDL itself. In feed mode the tests change the fields of
 * Feed() between calls and check which calls then fail. The SDL tests push wheel events and move a
 * virtual joystick, then read back scaled axes, buttons and hats. In both, the input system is
 * created after the source it reads from is ready and released before that source goes away.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/InputDevices.h"
#include "platform/input/InputFeed.h"
#include "platform/input/KeyCodes.h"
#include "platform/window/Window.h"

namespace {

using namespace platform::input;

class FeedDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Feed mode goes on before Create, which gets no window here; TearDown undoes the two in
    // reverse order.
    SetFeedMode(true);
    system_ = InputSystem::Create(nullptr);
    ASSERT_TRUE(system_);
  }
  void TearDown() override {
    system_.reset();
    SetFeedMode(false);
  }
  std::unique_ptr<InputSystem> system_;
};

TEST_F(FeedDevices, KeyboardFollowsTheForegroundAndLosses) {
  auto kb = system_->CreateKeyboard();
  uint8_t keys[kKeyCount];
  EXPECT_FALSE(kb->GetState(keys)) << "read before acquire";

  Feed().foreground = false;
  EXPECT_FALSE(kb->Acquire());
  Feed().foreground = true;
  ASSERT_TRUE(kb->Acquire());

  Feed().SetKey(kKeyZ, true);
  ASSERT_TRUE(kb->GetState(keys));
  EXPECT_EQ(keys[kKeyZ], kPressed);
  EXPECT_EQ(keys[kKeyX], 0);

  // Leaving the foreground unacquires; coming back needs a new acquire.
  Feed().foreground = false;
  EXPECT_FALSE(kb->GetState(keys));
  EXPECT_FALSE(kb->IsAcquired());
  Feed().foreground = true;
  // Regaining the foreground is not enough: the device stays unacquired until Acquire is called
  // again.
  EXPECT_FALSE(kb->GetState(keys));
  EXPECT_TRUE(kb->Acquire());

  // A loss with the foreground kept: while it lasts even Acquire fails, and clearing it lets a new
  // Acquire succeed.
  Feed().keyboardLost = true;
  EXPECT_FALSE(kb->GetState(keys));
  EXPECT_FALSE(kb->Acquire());
  Feed().keyboardLost = false;
  EXPECT_TRUE(kb->Acquire());
  EXPECT_TRUE(kb->GetState(keys));
}

TEST_F(FeedDevices, GameControllerIsFoundOnlyWhenAttached) {
  EXPECT_EQ(system_->CreateFirstGameController(), nullptr);
  Feed().gameControllerAttached = true;
  auto pad = system_->CreateFirstGameController();
  ASSERT_TRUE(pad);
  // An empty range, with minimum equal to maximum, is refused.
  EXPECT_FALSE(pad->SetAxisRange(Axis::X, 5, 5));
  EXPECT_TRUE(pad->SetAxisRange(Axis::X, -10000, 10000));
  ASSERT_TRUE(pad->Acquire());
  // The feed's value comes back as it was set, 1234, not rescaled to the range above.
  Feed().joystick.x = 1234;
  JoystickState js;
  ASSERT_TRUE(pad->Poll());
  ASSERT_TRUE(pad->GetState(js));
  EXPECT_EQ(js.x, 1234);
  // Unplugged: reads and acquires fail until it is back.
  Feed().gameControllerAttached = false;
  EXPECT_FALSE(pad->Poll());
  EXPECT_FALSE(pad->Acquire());
  Feed().gameControllerAttached = true;
  // The same pad object recovers after the controller returns; no new one has to be created.
  EXPECT_TRUE(pad->Acquire());
  EXPECT_TRUE(pad->GetState(js));
}

// The SDL side, on an offscreen window (which counts as the foreground
// window in headless runs) with SDL's virtual joystick.
class SdlDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create("input", 0, 0, 64, 48, false, false));
    system_ = InputSystem::Create(&window_);
    ASSERT_TRUE(system_);
  }
  void TearDown() override {
    // The system was given a pointer to window_, so it is released while the window still exists.
    system_.reset();
    window_.Destroy();
  }
  platform::window::Window window_;
  std::unique_ptr<InputSystem> system_;
};

TEST_F(SdlDevices, MouseWheelCountsNotchesOnce) {
  auto mouse = system_->CreateMouse();
  ASSERT_TRUE(mouse->Acquire());
  MouseState ms;
  ASSERT_TRUE(mouse->GetState(ms));
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
  e.wheel.y = 1;
  // A flipped wheel counts with its sign reversed: 2 - 1 = 1 notch, which reads as 120.
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SDL_PushEvent(&e);
  // The queue is emptied before the read, so the notches must have been counted as the events were
  // pushed, not taken from the queue by GetState.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ASSERT_TRUE(mouse->GetState(ms));
  EXPECT_EQ(ms.wheel, 120);
  // Reading takes the count, so a second read with no new event gives 0.
  ASSERT_TRUE(mouse->GetState(ms));
  EXPECT_EQ(ms.wheel, 0);
}

TEST_F(SdlDevices, VirtualJoystickInTheEnginesRanges) {
  // The offscreen window never has the keyboard focus, and SDL drops the
  // controller's changes while none of the program's windows has it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  // Two axes, six buttons and one hat: the checks on js.z and hats[1] below rely on the missing
  // ones.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 6, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  // With another controller present, the first one found might not be the virtual one. The skip
  // leaves the test at once, so the cleanup is done by hand before it.
  if (SDL_NumJoysticks() != 1) {
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    GTEST_SKIP() << "a real game controller is attached";
  }
  auto pad = system_->CreateFirstGameController();
  ASSERT_TRUE(pad);
  ASSERT_TRUE(pad->SetAxisRange(Axis::X, -10000, 10000));
  ASSERT_TRUE(pad->SetAxisRange(Axis::Y, -10000, 10000));
  ASSERT_TRUE(pad->Acquire());

  // SDL finds a joystick by instance id only once it is open, so this lookup comes after the pad
  // has been created and acquired.
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(j, nullptr);
  struct Case {
    Sint16 x, y;
    int32_t ex, ey;
  };
  // Full deflection maps to the ends of the range though the raw range is lopsided. Half way,
  // 16384 / 32767 * 10000 is about 5000.2, hence the tolerance of 1.
  for (Case c : {Case{0, 0, 0, 0}, Case{32767, -32768, 10000, -10000}, Case{-32768, 32767, -10000, 10000},
                 Case{16384, -16384, 5000, -5000}}) {
    SDL_JoystickSetVirtualAxis(j, 0, c.x);
    SDL_JoystickSetVirtualAxis(j, 1, c.y);
    JoystickState js;
    // Virtual values take effect at SDL's next joystick update, so each change is followed by a
    // Poll before the read.
    ASSERT_TRUE(pad->Poll());
    ASSERT_TRUE(pad->GetState(js));
    EXPECT_NEAR(js.x, c.ex, 1) << c.x;
    EXPECT_NEAR(js.y, c.ey, 1) << c.y;
    EXPECT_EQ(js.z, 0) << "an axis the controller lacks";
  }

  SDL_JoystickSetVirtualButton(j, 2, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHTUP);
  JoystickState js;
  ASSERT_TRUE(pad->Poll());
  ASSERT_TRUE(pad->GetState(js));
  EXPECT_EQ(js.buttons[2], kPressed);
  EXPECT_EQ(js.buttons[0], 0);
  // Hats read in hundredths of a degree clockwise from up: up-right is 45 degrees, 4500, and left
  // is 270 degrees, 27000.
  EXPECT_EQ(js.hats[0], 4500u);
  EXPECT_EQ(js.hats[1], kHatCentred);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFT);
  ASSERT_TRUE(pad->Poll());
  ASSERT_TRUE(pad->GetState(js));
  EXPECT_EQ(js.hats[0], 27000u);

  // Unplugged: the reads fail; plugged in again, the acquire finds it.
  SDL_JoystickDetachVirtual(index);
  EXPECT_FALSE(pad->Poll());
  EXPECT_FALSE(pad->Acquire());
  ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 6, 1), 0);
  EXPECT_TRUE(pad->Acquire());
  EXPECT_TRUE(pad->GetState(js));
  // The pad is released before its joystick is detached and the subsystem shut down.
  pad.reset();
  SDL_JoystickDetachVirtual(0);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
