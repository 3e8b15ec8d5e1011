#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/VirtualKeys.h"

namespace {

namespace pw = platform::window;

// Takes events until one that is not window-system noise, or none is left.
bool NextEvent(pw::Event& out) {
  for (int i = 0; i < 200 && pw::HasPendingEvent(); ++i) {
    if (!pw::PollEvent(out)) continue;
    if (out.kind != pw::EventKind::Other && out.kind != pw::EventKind::Exposed &&
        out.kind != pw::EventKind::Activate && out.kind != pw::EventKind::Deactivate) {
      return true;
    }
  }
  return false;
}

void Drain() {
  pw::Event e;
  while (NextEvent(e)) {
  }
}

struct WindowTest : ::testing::Test {
  pw::Window window;
  void SetUp() override {
    ASSERT_TRUE(pw::InitVideo());
    ASSERT_TRUE(window.Create("", 0, 0, 64, 48, true, false));
    Drain();
  }
  void PushKey() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window.Id();
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
  }
  void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window.Id();
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowTest, ADisabledWindowGetsNoInput) {
  window.SetEnabled(false);
  EXPECT_FALSE(window.IsEnabled());
  PushKey();
  PushText("a");
  pw::Event e;
  EXPECT_FALSE(NextEvent(e)) << "dropped: kind " << static_cast<int>(e.kind);
  window.SetEnabled(true);
  PushKey();
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.kind, pw::EventKind::KeyDown);
  EXPECT_EQ(e.key, pw::VK_ESCAPE_KEY);
  EXPECT_EQ(e.windowId, window.Id());
}

TEST_F(WindowTest, TypedTextArrivesAsUtf8) {
  PushText("テスト");
  pw::Event e;
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.kind, pw::EventKind::TextInput);
  EXPECT_EQ(e.text, "テスト");
}

TEST_F(WindowTest, AOneShotTimerArrivesOnceAndAStoppedOneNever) {
  int kept = pw::StartOneShotTimer(5, window.Id());
  int stopped = pw::StartOneShotTimer(5, window.Id());
  ASSERT_NE(kept, 0);
  ASSERT_NE(stopped, kept);
  pw::StopOneShotTimer(stopped);
  SDL_Delay(60);
  std::vector<int> fired;
  pw::Event e;
  while (NextEvent(e)) {
    if (e.kind == pw::EventKind::Timer) {
      EXPECT_EQ(e.windowId, window.Id());
      fired.push_back(e.timerId);
    }
  }
  EXPECT_EQ(fired, std::vector<int>{kept});
}

}  // namespace
