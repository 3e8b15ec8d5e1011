#include "core/MainLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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
  int64_t finishCost = 0;         // ticks handing the picture to the window takes
  std::string calls;              // 'R' a frame, 'F' the picture to the window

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
    calls += 'R';
    clock.Advance(frameCost);
  }
  void FinishPresent() override {
    calls += 'F';
    if (!drawnFrames.empty() && drawnFrames.back()) clock.Advance(finishCost);  // a skipped frame presented nothing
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

// The picture goes to the window after its frame is counted: waiting for
// the driver there delays the next frame's start, and only a wait that
// takes the next frame past its own deadline makes it late.
TEST_F(MainLoopTest, ThePictureGoesToTheWindowOnceTheFrameIsCounted) {
  struct Case {
    int64_t finishCost;
    std::vector<bool> drawn;  // of the first three frames
  };
  const Case cases[] = {
      {0, {true, true, true}},
      {8, {true, true, true}},    // the first frame ends at 4, its picture at 12 (after the deadline 10)
      {25, {true, true, false}},  // the second starts at 29 and ends at 33, after its deadline 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finishCost);
    platform::os::ManualClock local{kFrequency};
    platform::os::SetClock(&local);
    FakeHost h{local};
    h.frameCost = 4;
    h.finishCost = c.finishCost;
    CFPSCounter counter;
    CMainLoop loop(h, counter, settings);
    while (h.frameCounter < 3) {
      loop.Pass();
      if (!loop.LastPassRanFrame()) local.Advance(1);
    }
    EXPECT_EQ(h.drawnFrames, c.drawn);
    EXPECT_EQ(h.calls, "RFRFRF");
    EXPECT_EQ(counter.m_LateCount > 0, !c.drawn[2]);
  }
  platform::os::SetClock(&clock);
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

// Frames on every pass push the step's deadline on by a frame each; once
// they are paced again (the window back from full screen, the limiter on
// again) the step starts from now, so frames go on at once at sixty a
// second instead of stopping until the clock reaches that deadline.
TEST_F(MainLoopTest, BackToTheStepFramesGoOnAtOnce) {
  struct Case {
    const char* name;
    bool fullScreenVsync;  // else: the limiter switched off, then on
  } cases[] = {{"full screen with vertical sync", true}, {"no limiter", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost h(clock);
    settings = FrameSettings();
    settings.verticalSync = true;
    h.fullScreen = c.fullScreenVsync;
    settings.frameRateLimiter = c.fullScreenVsync;
    CFPSCounter counter;
    CMainLoop loop(h, counter, settings);
    // Three hundred frames, a tick apart: five seconds' worth in half a second.
    for (int i = 0; i < 300; ++i) {
      loop.Pass();
      clock.Advance(1);
    }
    EXPECT_EQ(h.frameCounter, 300u);
    h.fullScreen = false;
    settings.frameRateLimiter = true;
    const uint32_t before = h.frameCounter;
    RunFor(loop, kFrequency);
    EXPECT_NEAR(static_cast<int>(h.frameCounter - before), 60, 1);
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
  // 60000 ticks a second: a millisecond is 60 ticks, a frame 1000.
  platform::os::ManualClock fine(60000);
  platform::os::SetClock(&fine);
  struct Case {
    bool foreground;
    int setting;
    std::vector<int> yields;          // SleepMs(0) calls
    std::vector<int64_t> wakeAfter;   // SleepUntil, ticks after the sleep began
  } cases[] = {
      {true, 0, {0}, {}},
      {true, 5, {}, {300}},
      {true, -1, {}, {}},
      {false, -1, {}, {60}},
      {false, 0, {}, {60}},
  };
  for (const Case& c : cases) {
    FakeHost h(fine);
    h.foreground = c.foreground;
    h.sleepSetting = c.setting;
    CFPSCounter counter;
    counter.m_Deadline = fine.Counter() + 1000;  // no frame due
    CMainLoop loop(h, counter, settings);
    fine.sleeps_.clear();
    fine.wakes_.clear();
    const int64_t before = fine.Counter();
    loop.Pass();
    EXPECT_EQ(fine.sleeps_, c.yields) << c.foreground << c.setting;
    std::vector<int64_t> after;
    for (int64_t w : fine.wakes_) after.push_back(w - before);
    EXPECT_EQ(after, c.wakeAfter) << c.foreground << c.setting;
  }
  // In the background a late frame sleeps as in the foreground.
  FakeHost h(fine);
  h.foreground = false;
  h.sleepSetting = -1;
  h.frameCost = 1500;
  CFPSCounter counter;
  CMainLoop loop(h, counter, settings);
  fine.sleeps_.clear();
  fine.wakes_.clear();
  loop.Pass();
  EXPECT_TRUE(h.late);
  EXPECT_TRUE(fine.sleeps_.empty());
  EXPECT_TRUE(fine.wakes_.empty());
}

TEST_F(MainLoopTest, SleepWakesAtTheDeadlineWhenTheFrameIsDueSooner) {
  platform::os::ManualClock fine(60000);  // 60 ticks a millisecond, 1000 a frame
  platform::os::SetClock(&fine);
  struct Case {
    bool limiter;
    bool fullScreen;
    int setting;
    int64_t deadlineIn;  // ticks from the pass
    int64_t wakeIn;
  } cases[] = {
      {true, false, 5, 1000, 300},  // the deadline is further than the sleep
      {true, false, 5, 120, 120},   // it comes first: woken at it
      {true, false, 1, 30, 30},
      {false, false, 5, 120, 300},  // no limiter: frames are due on every pass
      {true, true, 5, 120, 300},    // full screen with vertical sync: the display paces
  };
  for (const Case& c : cases) {
    settings = FrameSettings();
    settings.frameRateLimiter = c.limiter;
    FakeHost h(fine);
    h.fullScreen = c.fullScreen;
    h.sleepSetting = c.setting;
    CFPSCounter counter;
    CMainLoop loop(h, counter, settings);
    counter.m_Deadline = fine.Counter() + c.deadlineIn;
    fine.wakes_.clear();
    const int64_t before = fine.Counter();
    loop.Pass();
    ASSERT_EQ(fine.wakes_.size(), 1u) << c.limiter << c.fullScreen << c.deadlineIn;
    EXPECT_EQ(fine.wakes_[0] - before, c.wakeIn) << c.limiter << c.fullScreen << c.deadlineIn;
  }
  // After a late frame the next one is due at once: no sleep past now.
  settings = FrameSettings();
  FakeHost h(fine);
  h.sleepSetting = 1;
  h.frameCost = 1500;
  CFPSCounter counter;
  CMainLoop loop(h, counter, settings);
  fine.wakes_.clear();
  loop.Pass();
  ASSERT_TRUE(h.late);
  ASSERT_EQ(fine.wakes_.size(), 1u);
  EXPECT_LE(fine.wakes_[0], fine.Counter());
}

// A clock whose every sleep wakes `overshoot` ticks after it should, as a
// busy machine's scheduler does.
class OversleepingClock : public platform::os::ManualClock {
 public:
  OversleepingClock(int64_t frequency, int64_t overshoot) : ManualClock(frequency), overshoot_(overshoot) {}
  void SleepMs(uint32_t ms) override {
    ManualClock::SleepMs(ms);
    if (ms > 0) Advance(overshoot_);
  }
  void SleepUntil(int64_t counter) override {
    const bool sleeps = counter > Counter();
    ManualClock::SleepUntil(counter);
    if (sleeps) Advance(overshoot_);
  }

 private:
  int64_t overshoot_;
};

TEST_F(MainLoopTest, LateWakeUpsDoNotAddUp) {
  // 1 ms sleeps that each wake 0.3 ms late (18 ticks of 60 a millisecond):
  // every frame still starts within one late wake-up of its due time, the
  // step count stays 60 a second and no frame is late.
  OversleepingClock slow(60000, 18);
  platform::os::SetClock(&slow);
  settings = FrameSettings();
  FakeHost h(slow);
  h.sleepSetting = 1;
  h.frameCost = 300;  // 5 ms of work
  CFPSCounter counter;
  CMainLoop loop(h, counter, settings);
  std::vector<int64_t> startDelays;
  while (slow.Counter() < 60000) {
    const int64_t due = counter.m_Deadline;
    loop.Pass();
    if (loop.LastPassRanFrame()) startDelays.push_back(counter.m_Now - due);
  }
  EXPECT_EQ(h.frameCounter, 60u);
  EXPECT_EQ(counter.m_LateCount, 0);
  for (bool drawn : h.drawnFrames) EXPECT_TRUE(drawn);
  ASSERT_FALSE(startDelays.empty());
  for (size_t i = 0; i < startDelays.size(); ++i) EXPECT_LE(startDelays[i], 18) << "frame " << i;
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
