#include "platform/sound/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sound/SoundTypes.h"
#include "platform/sound/Thread.h"
#include "tests/support/EngineProcess.h"

namespace {

using platform::sound::Event;

TEST(SoundEvent, AutoResetWakesOnceManualResetStays) {
  Event autoReset(false), manual(true);
  EXPECT_FALSE(autoReset.Wait(0));
  autoReset.Set();
  EXPECT_TRUE(autoReset.Wait(0));
  EXPECT_FALSE(autoReset.Wait(0));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(10));
}

TEST(SoundEvent, WaitAnyTakesTheFirstSetAndWakesAcrossThreads) {
  Event a(false), b(true);
  Event* both[2] = {&a, &b};
  EXPECT_EQ(Event::WaitAny(both, 2, 0), -1);
  a.Set();
  b.Set();
  EXPECT_EQ(Event::WaitAny(both, 2, 0), 0);
  EXPECT_EQ(Event::WaitAny(both, 2, 0), 1);  // a was taken, b stays set
  b.Reset();

  // The thread's bounded wait runs out with nothing set; its endless wait
  // then takes the first that is set, however long it was kept waiting.
  std::atomic<int> timedOut{-2}, woke{-2};
  platform::sound::Thread t;
  ASSERT_TRUE(t.Start(
      [&] {
        timedOut = Event::WaitAny(both, 2, 50);
        woke = Event::WaitAny(both, 2);
      },
      platform::sound::kThreadPriorityAboveNormal));
  EXPECT_FALSE(t.Start([] {}, 0));  // one at a time
  ASSERT_TRUE(kelvo_test::WaitUntil([&] { return timedOut.load() != -2; }, 20000));
  EXPECT_EQ(timedOut.load(), -1);
  EXPECT_EQ(woke.load(), -2) << "nothing is set yet";
  a.Set();
  t.Join();
  EXPECT_EQ(woke.load(), 0);
  EXPECT_FALSE(a.Wait(0));
}

}  // namespace
