// The key script of headless runs: its lines become key events on the
// window's queue and keys held for the keyboard device at their frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputDevices.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyCodes.h"
#include "platform/window/Window.h"

namespace {

using namespace platform::input;

class InputScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create("input", 0, 0, 64, 48, false, false));
    system_ = InputSystem::Create(&window_);
    ASSERT_TRUE(system_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    InputScript::Clear();
    system_.reset();
    window_.Destroy();
  }
  // The key events waiting on the queue, as "down Z" / "up Z", taken off it.
  std::vector<std::string> TakeKeyEvents() {
    SDL_PumpEvents();
    std::vector<std::string> out;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) {
      EXPECT_EQ(e.key.windowID, window_.Id());
      out.push_back(std::string(e.type == SDL_KEYDOWN ? "down " : "up ") + SDL_GetScancodeName(e.key.keysym.scancode));
    }
    return out;
  }
  platform::window::Window window_;
  std::unique_ptr<InputSystem> system_;
};

TEST_F(InputScriptTest, BadLinesAreNamedAndSkipped) {
  std::string errors;
  const int taken = InputScript::Load(
      "# a comment\n"
      "\n"
      "0 down Z\n"
      "x down Z\n"
      "-3 down Z\n"
      "5 press Z\n"
      "5 down NoSuchKey\n"
      "5 down\n"
      "7 up Z   # trailing comment\r\n",
      &errors);
  EXPECT_EQ(taken, 2);
  for (int line : {4, 5, 6, 7, 8}) EXPECT_NE(errors.find("line " + std::to_string(line) + ":"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("line 3:"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("line 9:"), std::string::npos) << errors;
}

TEST_F(InputScriptTest, LinesActAtTheirFramesOnTheQueueAndTheKeyboard) {
  auto keyboard = system_->CreateKeyboard();
  ASSERT_TRUE(keyboard->Acquire());
  // Out of order in the file; a frame with two lines keeps their order.
  ASSERT_EQ(InputScript::Load("2 up Z\n0 down Z\n1 down Left\n1 up Left\n", nullptr), 4);
  uint8_t keys[kKeyCount];

  InputScript::Step(window_.Id());  // frame 0
  EXPECT_EQ(TakeKeyEvents(), (std::vector<std::string>{"down Z"}));
  ASSERT_TRUE(keyboard->GetState(keys));
  EXPECT_EQ(keys[kKeyZ], kPressed);

  InputScript::Step(window_.Id());  // frame 1: Left pressed and released in one frame
  EXPECT_EQ(TakeKeyEvents(), (std::vector<std::string>{"down Left", "up Left"}));
  ASSERT_TRUE(keyboard->GetState(keys));
  EXPECT_EQ(keys[kKeyZ], kPressed);
  EXPECT_EQ(keys[kKeyLeft], 0);

  InputScript::Step(window_.Id());  // frame 2
  EXPECT_EQ(TakeKeyEvents(), (std::vector<std::string>{"up Z"}));
  ASSERT_TRUE(keyboard->GetState(keys));
  EXPECT_EQ(keys[kKeyZ], 0);

  InputScript::Step(window_.Id());  // past the end: nothing more
  EXPECT_TRUE(TakeKeyEvents().empty());
}

TEST_F(InputScriptTest, TheWindowLayerSeesTheKeysAsVirtualKeys) {
  ASSERT_EQ(InputScript::Load("0 down F11\n0 up F11\n", nullptr), 2);
  InputScript::Step(window_.Id());
  platform::window::Event e;
  std::vector<platform::window::EventKind> kinds;
  while (platform::window::PollEvent(e)) {
    if (e.kind != platform::window::EventKind::KeyDown && e.kind != platform::window::EventKind::KeyUp) continue;
    kinds.push_back(e.kind);
    EXPECT_EQ(e.key, 0x7A);  // VK_F11
    EXPECT_FALSE(e.repeat);
  }
  EXPECT_EQ(kinds, (std::vector<platform::window::EventKind>{platform::window::EventKind::KeyDown,
                                                             platform::window::EventKind::KeyUp}));
}

// A held key repeats its key-down as a keyboard does; mouse lines hold the
// mouse's buttons and move it, for the mouse device alone.
TEST_F(InputScriptTest, HeldKeysRepeatAndMouseLinesReachTheMouse) {
  std::string errors;
  ASSERT_EQ(InputScript::Load("0 down Z\n40 up Z\n"
                              "1 down MouseLeft\n1 move 5 -3\n2 move 2 2\n3 up MouseLeft\n"
                              "4 move 1\n4 down MouseSide\n",
                              &errors),
            6);
  EXPECT_NE(errors.find("line 7:"), std::string::npos) << errors;
  EXPECT_NE(errors.find("line 8:"), std::string::npos) << errors;
  auto mouse = system_->CreateMouse();
  ASSERT_TRUE(mouse->Acquire());
  MouseState state;
  int repeats = 0, downs = 0;
  for (int frame = 0; frame <= 40; ++frame) {
    InputScript::Step(window_.Id());
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) {
      if (e.type != SDL_KEYDOWN) continue;
      ++downs;
      if (e.key.repeat) {
        ++repeats;
        EXPECT_GE(frame, 30) << "no repeat before half a second";
      }
    }
    ASSERT_TRUE(mouse->GetState(state));
    if (frame == 1) {
      EXPECT_EQ(state.buttons[0], kPressed);
      EXPECT_EQ(state.x, 5);
      EXPECT_EQ(state.y, -3);
    }
    if (frame == 2) {
      EXPECT_EQ(state.buttons[0], kPressed);
      EXPECT_EQ(state.x, 2) << "motion is reported once";
    }
    if (frame == 3) {
      EXPECT_EQ(state.buttons[0], 0);
    }
  }
  EXPECT_EQ(repeats, 5) << "frames 30, 32, 34, 36 and 38";
  EXPECT_EQ(downs, 6);
}

}  // namespace
