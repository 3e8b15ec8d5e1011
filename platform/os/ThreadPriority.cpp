#include "platform/os/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::os {

void LowerCurrentThreadPriority() {
  // On Linux the nice value belongs to the thread.
  const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, tid, 19);
}

}  // namespace platform::os
