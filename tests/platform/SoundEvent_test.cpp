#include "platform/sound/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sound/SoundTypes.h"
#include "platform/sound/Thread.h"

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

  std::atomic<int> woke{-2};
  platform::sound::Thread t;
  ASSERT_TRUE(t.Start([&] { woke = Event::WaitAny(both, 2); }, platform::sound::kThreadPriorityAboveNormal));
  EXPECT_FALSE(t.Start([] {}, 0));  // one at a time
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(woke.load(), -2);
  a.Set();
  t.Join();
  EXPECT_EQ(woke.load(), 0);
  EXPECT_FALSE(a.Wait(0));
}

}  // namespace
