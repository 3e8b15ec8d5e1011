#pragma once
#include <cstdint>
#include <vector>

namespace platform::os {

// The engine's time sources. The real clock reads the monotonic clock;
// tests install their own to drive the frame pacing by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32 (timeGetTime).
  virtual uint32_t TickMs() = 0;
  // High-resolution counter and its ticks per second.
  virtual int64_t Counter() = 0;
  virtual int64_t Frequency() = 0;
  // Gives up the processor for about `ms` milliseconds (0 only yields).
  virtual void SleepMs(uint32_t ms) = 0;
  // Gives up the processor until the counter reaches `counter`, woken at
  // that time and not a sleep's rounding later; a time already gone only
  // yields.
  virtual void SleepUntil(int64_t counter) = 0;
};

// The clock in use; the system clock unless a test installed another.
Clock& GetClock();
// Installs a clock (not owned); null restores the system clock.
void SetClock(Clock* clock);

// A clock that moves only when told to: for tests.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t frequency = 1000000) : frequency_(frequency) {}
  uint32_t TickMs() override { return static_cast<uint32_t>(counter_ * 1000 / frequency_); }
  int64_t Counter() override { return counter_; }
  int64_t Frequency() override { return frequency_; }
  void SleepMs(uint32_t ms) override {
    sleeps_.push_back(static_cast<int>(ms));
    counter_ += frequency_ * ms / 1000;
  }
  void SleepUntil(int64_t counter) override {
    wakes_.push_back(counter);
    if (counter > counter_) counter_ = counter;
  }
  void Advance(int64_t ticks) { counter_ += ticks; }
  void Set(int64_t counter) { counter_ = counter; }
  // Sleep calls seen, in order, for tests that check the sleep policy.
  std::vector<int> sleeps_;
  // The wake times asked of SleepUntil, in order.
  std::vector<int64_t> wakes_;

 private:
  int64_t frequency_;
  int64_t counter_ = 0;
};

}  // namespace platform::os
