#include "platform/sound/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "platform/sound/SoundTypes.h"

namespace platform::sound {

int NiceStepForPriority(int priority) {
  if (priority <= kThreadPriorityIdle) return 19;
  if (priority >= kThreadPriorityTimeCritical) return -10;
  return std::clamp(-2 * priority, -4, 4);
}

Thread::~Thread() { Join(); }

bool Thread::Start(std::function<void()> body, int priority) {
  if (thread_.joinable() || !body) return false;
  try {
    thread_ = std::thread([body = std::move(body), priority] {
      // Linux keeps a nice value per thread, inherited from the creator;
      // the step moves it from there. Raising the priority needs the right
      // to, and without it the thread stays where it is.
      const int step = NiceStepForPriority(priority);
      if (step != 0) {
        const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
        errno = 0;
        const int base = getpriority(PRIO_PROCESS, tid);
        if (errno == 0) setpriority(PRIO_PROCESS, tid, std::clamp(base + step, -20, 19));
      }
      body();
    });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void Thread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace platform::sound
