#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/window/VirtualKeys.h"
#include "tests/support/WindowEvents.h"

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

TEST_F(WindowTest, ADisabledWindowsKeysGoWhereItSendsThemButNotItsMouse) {
  pw::Window dialog;
  ASSERT_TRUE(dialog.Create("", 0, 0, 32, 24, true, false));
  Drain();
  window.SetEnabled(false);
  window.RedirectKeysTo(&dialog);
  PushKey();
  PushText("a");
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.windowID = window.Id();
  click.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&click);
  pw::Event e;
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.kind, pw::EventKind::KeyDown);
  EXPECT_EQ(e.windowId, dialog.Id());
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.kind, pw::EventKind::TextInput);
  EXPECT_EQ(e.windowId, dialog.Id());
  EXPECT_FALSE(NextEvent(e)) << "the click is dropped: kind " << static_cast<int>(e.kind);
  // Enabled again, the window has its keys back; a gone target takes none.
  window.SetEnabled(true);
  PushKey();
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.windowId, window.Id());
  window.SetEnabled(false);
  dialog.Destroy();
  PushKey();
  EXPECT_FALSE(NextEvent(e));
  window.SetEnabled(true);
  window.RedirectKeysTo(nullptr);
}

TEST_F(WindowTest, AHiddenWindowTakesItsNewPlaceWhenShown) {
  pw::Window w;
  ASSERT_TRUE(w.Create("", 10, 20, 32, 24, false, false));
  w.SetPosition(150, 90);
  int x = 0, y = 0;
  w.GetPosition(x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 90);
  w.Show();
  ASSERT_TRUE(w.IsVisible());
  w.GetPosition(x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 90);
  // Visible, it moves at once.
  w.SetPosition(40, 30);
  w.GetPosition(x, y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
}

// A quit request or a close request of the watched window is heard of as
// it enters the queue, from any thread, and is left there for the loop;
// each one taken is heard of no more, and a quit taken ends the loop, so
// nothing is heard of after it. Another window's close is no such request.
TEST_F(WindowTest, WaitingCloseRequestsAreHeardOfUntilTheLoopTakesThem) {
  pw::Window other;
  ASSERT_TRUE(other.Create("", 0, 0, 16, 16, false, false));
  Drain();
  pw::WatchCloseOf(window);
  auto fromAnotherThread = [](auto push) { std::thread(push).join(); };
  EXPECT_FALSE(pw::CloseRequestWaiting());
  kelvo_test::PushWindowClose(other.Id());
  PushKey();
  EXPECT_FALSE(pw::CloseRequestWaiting()) << "another window's close";
  Drain();
  fromAnotherThread([&] { kelvo_test::PushWindowClose(window.Id()); });
  fromAnotherThread([&] { kelvo_test::PushWindowClose(window.Id()); });
  EXPECT_TRUE(pw::CloseRequestWaiting());
  pw::GatherWindowEvents();
  EXPECT_TRUE(pw::CloseRequestWaiting()) << "still there";
  pw::Event e;
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.kind, pw::EventKind::Close);
  EXPECT_TRUE(pw::CloseRequestWaiting()) << "the second close waits";
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.kind, pw::EventKind::Close);
  EXPECT_FALSE(pw::CloseRequestWaiting());
  pw::PostQuit();
  kelvo_test::PushWindowClose(window.Id());
  EXPECT_TRUE(pw::CloseRequestWaiting());
  ASSERT_TRUE(NextEvent(e));
  EXPECT_EQ(e.kind, pw::EventKind::Quit);
  EXPECT_FALSE(pw::CloseRequestWaiting()) << "the loop has ended";
  Drain();
  EXPECT_FALSE(pw::CloseRequestWaiting());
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
  // Timers fire in the order they are due: once this later one has arrived,
  // the stopped one would have arrived before it, however slow the machine.
  int marker = pw::StartOneShotTimer(30, window.Id());
  ASSERT_NE(marker, 0);
  std::vector<int> fired;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((fired.empty() || fired.back() != marker) && std::chrono::steady_clock::now() < deadline) {
    pw::Event e;
    if (!NextEvent(e)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (e.kind == pw::EventKind::Timer) {
      EXPECT_EQ(e.windowId, window.Id());
      fired.push_back(e.timerId);
    }
  }
  pw::Event e;
  while (NextEvent(e))
    if (e.kind == pw::EventKind::Timer) fired.push_back(e.timerId);
  EXPECT_EQ(fired, (std::vector<int>{kept, marker}));
}

}  // namespace
