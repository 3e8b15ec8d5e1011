#pragma once
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform::sound {

// An event object as the buffer notifications and the refill threads use
// it: auto-reset events wake one waiter and clear themselves, manual-reset
// events stay signalled until Reset. Any thread may set or wait.
class Event {
 public:
  explicit Event(bool manualReset, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Waits until signalled; a negative time-out waits for ever. True when
  // signalled (an auto-reset event is cleared by the wait that took it).
  bool Wait(int timeoutMs = -1);
  // Waits for the first of `count` events; the index of the one that was
  // taken, or -1 on time-out. Earlier entries win when several are set.
  static int WaitAny(Event* const* events, int count, int timeoutMs = -1);

 private:
  struct Waiter {
    std::mutex lock;
    std::condition_variable wake;
    bool woken = false;
  };

  // Takes the signal when set (clearing an auto-reset event); otherwise
  // registers the waiter. Returns whether the signal was taken.
  bool TakeOrRegister(Waiter* w);
  void Unregister(Waiter* w);

  std::mutex lock_;
  bool manual_;
  bool set_;
  std::vector<Waiter*> waiters_;
};

}  // namespace platform::sound
