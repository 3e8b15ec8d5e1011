/*
 * Pins Mesa's software rasteriser threads to processors through procfs and the Linux scheduler
 * calls. KeepRasterThreadsApart takes a snapshot of the matching threads, reads the calling
 * thread's affinity mask and narrows each thread to one processor of it. A thread started after
 * the snapshot is not placed by that call.
 */
#include "platform/gfx/gl/RasterThreads.h"

#include <dirent.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::gfx::gl {

namespace {

bool ReadName(const char* tid, char* name, size_t size) {
  const std::string path = std::string("/proc/self/task/") + tid + "/comm";
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  const bool read = std::fgets(name, static_cast<int>(size), f) != nullptr;
  std::fclose(f);
  return read;
}

}  // namespace

std::vector<RasterThread> FindRasterThreads() {
  std::vector<RasterThread> found;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return found;
  while (const dirent* e = readdir(tasks)) {
    // Skips "." and ".."; the other entries are thread ids.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    char name[32] = {};
    int index = 0;
    char rest = 0;
    // A thread can end between readdir and the open; it is then passed over.
    if (!ReadName(e->d_name, name, sizeof name)) continue;
    // "llvmpipe-N\n" exactly: not a name that only starts so.
    if (std::sscanf(name, "llvmpipe-%d%c", &index, &rest) == 2 && rest == '\n' && index >= 0)
      found.push_back({std::atoi(e->d_name), index});
  }
  closedir(tasks);
  return found;
}

std::vector<int> AllowedProcessors(int tid) {
  std::vector<int> allowed;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(tid, sizeof set, &set) != 0) return allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) allowed.push_back(cpu);
  return allowed;
}

int KeepRasterThreadsApart() {
  const std::vector<RasterThread> threads = FindRasterThreads();
  if (threads.empty()) return 0;
  const std::vector<int> allowed = AllowedProcessors();
  // One processor gives nothing to keep apart.
  if (allowed.size() < 2) return 0;
  int placed = 0;
  for (const RasterThread& t : threads) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // With processors 2, 3 and 6 allowed, llvmpipe-4 takes place 4 % 3 = 1, which is processor 3.
    CPU_SET(allowed[static_cast<size_t>(t.index) % allowed.size()], &set);
    if (sched_setaffinity(t.tid, sizeof set, &set) == 0) ++placed;
  }
  return placed;
}

}  // namespace platform::gfx::gl
