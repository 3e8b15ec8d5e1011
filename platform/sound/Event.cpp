/*
 * Lets a thread sleep on one or several events at once. A wait keeps a Waiter on its own stack,
 * registers it with the events it finds unset, sleeps, withdraws it and looks at the events again.
 * Set only wakes; the signal stays in set_ until a wait takes it, so of several threads woken by
 * an auto-reset event one gets the signal and the others sleep on.
 */
#include "platform/sound/Event.h"

#include <algorithm>
#include <chrono>

namespace platform::sound {

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  std::lock_guard<std::mutex> guard(lock_);
  set_ = true;
  for (Waiter* w : waiters_) {
    // Lock order is event first, then waiter; WaitAny never takes an event's lock while holding
    // its waiter's. Holding lock_ here also keeps the Waiter alive, since its owner must pass
    // Unregister before leaving.
    std::lock_guard<std::mutex> wg(w->lock);
    w->woken = true;
    w->wake.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  set_ = false;
}

bool Event::TakeOrRegister(Waiter* w) {
  std::lock_guard<std::mutex> guard(lock_);
  if (set_) {
    if (!manual_) set_ = false;
    return true;
  }
  waiters_.push_back(w);
  return false;
}

void Event::Unregister(Waiter* w) {
  std::lock_guard<std::mutex> guard(lock_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
}

bool Event::Wait(int timeoutMs) {
  Event* self = this;
  return WaitAny(&self, 1, timeoutMs) == 0;
}

int Event::WaitAny(Event* const* events, int count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so that waking without getting a signal does not lengthen the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  Waiter waiter;
  for (;;) {
    {
      std::lock_guard<std::mutex> wg(waiter.lock);
      // Cleared before registering: a Set that arrives between registering and sleeping leaves
      // woken true, and the sleep ends at once.
      waiter.woken = false;
    }
    int taken = -1;
    int registered = 0;
    for (int i = 0; i < count; ++i) {
      if (events[i]->TakeOrRegister(&waiter)) {
        taken = i;
        break;
      }
      ++registered;
    }
    if (taken >= 0) {
      for (int i = 0; i < registered; ++i) events[i]->Unregister(&waiter);
      return taken;
    }
    bool timedOut = false;
    {
      std::unique_lock<std::mutex> wl(waiter.lock);
      if (timeoutMs < 0) {
        waiter.wake.wait(wl, [&] { return waiter.woken; });
      } else {
        timedOut = !waiter.wake.wait_until(wl, deadline, [&] { return waiter.woken; });
      }
    }
    for (int i = 0; i < count; ++i) events[i]->Unregister(&waiter);
    if (timedOut) {
      // A last look, so a signal that came with the time-out is not lost.
      for (int i = 0; i < count; ++i) {
        std::lock_guard<std::mutex> guard(events[i]->lock_);
        if (events[i]->set_) {
          if (!events[i]->manual_) events[i]->set_ = false;
          return i;
        }
      }
      return -1;
    }
  }
}

}  // namespace platform::sound
