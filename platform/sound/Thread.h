#pragma once
#include <functional>
#include <thread>

namespace platform::sound {

// A worker thread with a scheduling priority in the usual steps around
// normal (kThreadPriority* of SoundTypes.h). The priority is a request:
// where the system does not allow raising it, the thread runs at normal
// priority.
class Thread {
 public:
  Thread() = default;
  ~Thread();  // joins a thread still running
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `body` on a new thread. False when no thread could be made or
  // one is already running.
  bool Start(std::function<void()> body, int priority);
  // Waits for the thread to end (no time-out).
  void Join();
  bool IsStarted() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

// How far a priority step moves the thread's nice value (negative: more
// processor time).
int NiceStepForPriority(int priority);

}  // namespace platform::sound
