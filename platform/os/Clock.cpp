#include "platform/os/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::os {
namespace {

class SystemClock : public Clock {
 public:
  uint32_t TickMs() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  int64_t Counter() override {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  }
  int64_t Frequency() override { return 1000000000LL; }
  void SleepMs(uint32_t ms) override {
    if (ms == 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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
