#include "platform/os/Clock.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace platform::os {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000LL;

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNanosecondsPerSecond + ts.tv_nsec;
}

// Sleeps until the monotonic clock reads `ns`. An absolute wake time does
// not grow by the rounding and the late wake-up of each sleep, as chained
// relative sleeps do; a signal only resumes the same wait.
void SleepUntilNs(int64_t ns) {
  timespec at{};
  at.tv_sec = static_cast<time_t>(ns / kNanosecondsPerSecond);
  at.tv_nsec = static_cast<long>(ns % kNanosecondsPerSecond);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

// The monotonic clock in nanoseconds: the counter and the sleeps' wake
// times are read on the one clock.
class SystemClock : public Clock {
 public:
  uint32_t TickMs() override { return static_cast<uint32_t>(MonotonicNs() / 1000000); }
  int64_t Counter() override { return MonotonicNs(); }
  int64_t Frequency() override { return kNanosecondsPerSecond; }
  void SleepMs(uint32_t ms) override {
    if (ms == 0) {
      sched_yield();
    } else {
      SleepUntilNs(MonotonicNs() + static_cast<int64_t>(ms) * 1000000);
    }
  }
  void SleepUntil(int64_t counter) override {
    if (counter <= MonotonicNs()) {
      sched_yield();
    } else {
      SleepUntilNs(counter);
    }
  }
};

constinit std::atomic<Clock*> g_current{nullptr};

}  // namespace

Clock& GetClock() {
  Clock* c = g_current.load();
  if (c) return *c;
  static SystemClock system;
  return system;
}

void SetClock(Clock* clock) { g_current.store(clock); }

}  // namespace platform::os
