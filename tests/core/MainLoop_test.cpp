#include "core/MainLoop.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/FPSCounter.h"
#include "core/FrameSettings.h"
#include "platform/os/Clock.h"

namespace {

// 600 ticks a second: exactly 10 ticks a frame.
constexpr int64_t kFrequency = 600;

struct FakeHost : CMainLoop::Host {
  platform::os::ManualClock& clock;
  int64_t frameCost = 0;      // ticks each frame takes
  int messages = 0;           // messages waiting
  bool quitAfterMessages = false;
  bool late = false;
  bool fullScreen = false;
  bool foreground = true;
  int sleepSetting = 0;
  uint32_t frameCounter = 0;
  std::vector<bool> drawnFrames;  // per frame: was it allowed to draw

  explicit FakeHost(platform::os::ManualClock& c) : clock(c) {}
  bool HasMessage() override { return messages > 0; }
  bool DispatchOneMessage() override {
    --messages;
    return !(quitAfterMessages && messages == 0);
  }
  bool IsLateFrame() override { return late; }
  void SetLateFrame(bool l) override { late = l; }
  bool IsFullScreen() override { return fullScreen; }
  uint32_t FrameCounter() override { return frameCounter; }
  void RunFrame() override {
    ++frameCounter;
    drawnFrames.push_back(!late);
    clock.Advance(frameCost);
  }
  bool IsForeground() override { return foreground; }
  int SleepSetting() override { return sleepSetting; }
};

class MainLoopTest : public ::testing::Test {
 protected:
  platform::os::ManualClock clock{kFrequency};
  // The statistics read the engine's own settings.
  FrameSettings& settings = g_FrameSettings;
  FakeHost host{clock};
  void SetUp() override {
    settings = FrameSettings();
    platform::os::SetClock(&clock);
  }
  void TearDown() override {
    settings = FrameSettings();
    platform::os::SetClock(nullptr);
  }

  // Passes the loop at one tick per pass until `ticks` have gone by.
  void RunFor(CMainLoop& loop, int64_t ticks) {
    int64_t end = clock.Counter() + ticks;
    while (clock.Counter() < end) {
      loop.Pass();
      if (!loop.LastPassRanFrame()) clock.Advance(1);
    }
  }
};

TEST_F(MainLoopTest, FixedStepKeepsSixtyFramesASecond) {
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  EXPECT_EQ(counter.m_TicksPerFrame, 10u);
  RunFor(loop, kFrequency);
  EXPECT_EQ(host.frameCounter, 60u);
  for (bool drawn : host.drawnFrames) EXPECT_TRUE(drawn);
}

TEST_F(MainLoopTest, FrameEndingExactlyAtDeadlineIsOnTime) {
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  host.frameCost = 10;  // the frame ends at its deadline exactly
  loop.Pass();
  EXPECT_TRUE(loop.LastPassRanFrame());
  EXPECT_FALSE(host.late);
  EXPECT_EQ(counter.m_DrawnCount, 1);
  EXPECT_EQ(counter.m_LateCount, 0);
}

TEST_F(MainLoopTest, SlowFrameIsCaughtUpWithoutDrawing) {
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  host.frameCost = 35;  // 3.5 frames of work once
  loop.Pass();
  EXPECT_TRUE(host.late);
  host.frameCost = 0;
  // The next frames run back to back, late, until one ends before its deadline.
  // Deadlines 20 and 30 are already past at 35; the frame for 40 is on time.
  while (host.late) loop.Pass();
  EXPECT_EQ(host.drawnFrames, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(counter.m_LateCount, 3);
  EXPECT_EQ(counter.m_DrawnCount, 1);
  // Over a second the step count stays at 60 from the start.
  RunFor(loop, kFrequency - clock.Counter());
  EXPECT_EQ(host.frameCounter, 60u);
}

TEST_F(MainLoopTest, ResyncMethodDoesNotCatchUp) {
  settings.frameDropMethod = 1;
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  host.frameCost = 35;
  loop.Pass();
  EXPECT_FALSE(host.late);
  EXPECT_EQ(counter.m_LateCount, 0);
  EXPECT_EQ(counter.m_Deadline, 10);  // taken from the frame's start
  host.frameCost = 0;
  loop.Pass();  // one frame at once, its deadline taken from now
  EXPECT_TRUE(loop.LastPassRanFrame());
  EXPECT_EQ(counter.m_Deadline, 45);
  loop.Pass();  // and no catching up after it
  EXPECT_FALSE(loop.LastPassRanFrame());
}

TEST_F(MainLoopTest, FramesAreDueOnEveryPassWithoutLimiterOrUnderVsync) {
  struct Case {
    bool limiter;
    bool fullScreen;
    bool vsync;
    bool everyPass;
  } cases[] = {
      {false, false, true, true},
      {true, true, true, true},
      {true, true, false, false},
      {true, false, true, false},
  };
  for (const Case& c : cases) {
    FakeHost h(clock);
    FrameSettings& s = settings;
    s = FrameSettings();
    s.frameRateLimiter = c.limiter;
    s.verticalSync = c.vsync;
    h.fullScreen = c.fullScreen;
    CFPSCounter counter;
    CMainLoop loop(h, counter, s);
    for (int i = 0; i < 5; ++i) loop.Pass();  // the clock does not move
    EXPECT_EQ(h.frameCounter, c.everyPass ? 5u : 1u) << c.limiter << c.fullScreen << c.vsync;
    EXPECT_EQ(clock.sleeps_.size(), 5u);
    clock.sleeps_.clear();
  }
}

TEST_F(MainLoopTest, DrawIntervalSkipsDrawingAndDividesTheFigure) {
  settings.drawInterval = 2;
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  RunFor(loop, kFrequency);
  ASSERT_EQ(host.drawnFrames.size(), 60u);
  for (size_t i = 0; i < host.drawnFrames.size(); ++i) EXPECT_EQ(host.drawnFrames[i], i % 2 == 0) << i;
  loop.Pass();  // a second has gone by: statistics
  EXPECT_EQ(counter.m_DrawnFigure, 30);
}

TEST_F(MainLoopTest, DrawIntervalBelowOneCountsAsOne) {
  for (int interval : {0, -3}) {
    FakeHost h(clock);
    FrameSettings& s = settings;
    s.drawInterval = interval;
    CFPSCounter counter;
    CMainLoop loop(h, counter, s);
    loop.Pass();
    ASSERT_EQ(h.drawnFrames.size(), 1u);
    EXPECT_TRUE(h.drawnFrames[0]);
    EXPECT_EQ(counter.UpdateStats(), 1);
  }
}

TEST_F(MainLoopTest, SleepFollowsForegroundAndSetting) {
  struct Case {
    bool foreground;
    bool late;
    int setting;
    std::vector<int> sleeps;
  } cases[] = {
      {true, false, 0, {0}},
      {true, false, 5, {5}},
      {true, false, -1, {}},
      {false, false, -1, {1}},
      {false, false, 0, {1}},
  };
  for (const Case& c : cases) {
    FakeHost h(clock);
    h.foreground = c.foreground;
    h.sleepSetting = c.setting;
    CFPSCounter counter;
    counter.m_Deadline = clock.Counter() + 1000;  // no frame due
    CMainLoop loop(h, counter, settings);
    clock.sleeps_.clear();
    loop.Pass();
    EXPECT_EQ(clock.sleeps_, c.sleeps) << c.foreground << c.setting;
  }
  // In the background a late frame sleeps as in the foreground.
  FakeHost h(clock);
  h.foreground = false;
  h.sleepSetting = -1;
  h.frameCost = 100;
  CFPSCounter counter;
  CMainLoop loop(h, counter, settings);
  clock.sleeps_.clear();
  loop.Pass();
  EXPECT_TRUE(h.late);
  EXPECT_TRUE(clock.sleeps_.empty());
}

TEST_F(MainLoopTest, StatisticsRefreshEachSecondEvenWithoutFrames) {
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  loop.Pass();
  EXPECT_EQ(counter.m_DrawnCount, 1);
  counter.m_Deadline = 1000000;  // no frame due from here on
  clock.Set(kFrequency);
  loop.Pass();
  EXPECT_FALSE(loop.LastPassRanFrame());
  EXPECT_EQ(counter.m_DrawnFigure, 1);
  EXPECT_EQ(counter.m_DrawnCount, 0);
  EXPECT_EQ(counter.m_NextStatsTime, 2 * kFrequency);
}

TEST_F(MainLoopTest, MessagesComeFirstAndQuitEndsTheLoop) {
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  host.messages = 3;
  host.quitAfterMessages = true;
  EXPECT_TRUE(loop.Pass());
  EXPECT_TRUE(loop.Pass());
  EXPECT_FALSE(loop.Pass());
  EXPECT_EQ(host.frameCounter, 0u);
  EXPECT_TRUE(clock.sleeps_.empty());
}

TEST_F(MainLoopTest, ResyncAfterLoadingIsNotCaughtUp) {
  CFPSCounter counter;
  CMainLoop loop(host, counter, settings);
  loop.Pass();
  clock.Advance(300);  // half a second of loading
  counter.Resync();
  loop.Pass();
  EXPECT_FALSE(loop.LastPassRanFrame());
  clock.Advance(10);
  loop.Pass();
  EXPECT_TRUE(loop.LastPassRanFrame());
  EXPECT_FALSE(host.late);
}

}  // namespace
