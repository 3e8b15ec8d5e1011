/*
 * Samples the kernel's figures for this process from /proc. RunQueueWaits keeps one schedstat file
 * open per known thread and rereads it at each sample, while Rescan brings that list up to date.
 * ReadMemory is independent of it: it walks smaps once, adds each mapping's resident size to a
 * named part, and FormatMemory turns the result into one line. A schedstat file that can't be read
 * counts as 0 ms.
 */
#include "bench/support/ProcessProbe.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace bench {

namespace {

// The second figure of a schedstat file: nanoseconds spent on a run queue.
double WaitMs(int fd) {
  if (fd < 0) return 0.0;
  char text[128];
  // Reading at offset 0 leaves the file position alone, so the same descriptor gives fresh figures
  // at the next call.
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0.0;
  text[n] = '\0';
  unsigned long long run = 0, wait = 0;
  if (std::sscanf(text, "%llu %llu", &run, &wait) != 2) return 0.0;
  return static_cast<double>(wait) / 1e6;
}

bool IsDriver(const std::string& path) {
  return path.find("/dri/") != std::string::npos || path.find("gallium") != std::string::npos ||
         path.find("libLLVM") != std::string::npos || path.find("libGL") != std::string::npos ||
         path.find("libEGL") != std::string::npos || path.find("libglapi") != std::string::npos;
}

}  // namespace

RunQueueWaits::RunQueueWaits() {
  // The link resolves to the calling thread when it is opened, so MainMs keeps reading that
  // thread's file wherever it is called from.
  mainFd_ = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  Rescan();
}

RunQueueWaits::~RunQueueWaits() {
  if (mainFd_ >= 0) close(mainFd_);
  for (auto& [tid, fd] : tasks_) close(fd);
}

double RunQueueWaits::MainMs() const { return WaitMs(mainFd_); }

void RunQueueWaits::Rescan() {
  // Descriptors of threads still listed move from here back to tasks_; what remains belongs to
  // ended threads and is closed at the end.
  std::map<int, int> known(tasks_.begin(), tasks_.end());
  tasks_.clear();
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      const int tid = std::atoi(e->d_name);
      // "." and ".." convert to 0 and are dropped here.
      if (tid <= 0) continue;
      auto it = known.find(tid);
      if (it != known.end()) {
        tasks_.emplace_back(tid, it->second);
        known.erase(it);
        continue;
      }
      const std::string path = "/proc/self/task/" + std::to_string(tid) + "/schedstat";
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) tasks_.emplace_back(tid, fd);
    }
    closedir(dir);
  }
  for (auto& [tid, fd] : known) close(fd);
}

double RunQueueWaits::AllMs(int rescanEvery) {
  // With rescanEvery 60, 59 calls reuse the list and the 60th looks threads up again; a thread
  // started in between is not counted until then.
  if (++calls_ >= rescanEvery) calls_ = 0, Rescan();
  double sum = 0.0;
  for (const auto& [tid, fd] : tasks_) sum += WaitMs(fd);
  return sum;
}

MemoryReport ReadMemory(double picturesMb) {
  MemoryReport report;
  std::ifstream smaps("/proc/self/smaps");
  std::string line, path;
  std::map<std::string, double> kb;
  bool anonymous = true;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    // A mapping's head: "start-end perms offset dev inode [path]".
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16 && line.find(':') > 20) {
      char range[64], perms[8], offset[20], dev[16];
      unsigned long inode = 0;
      int used = 0;
      // %n is not counted in the result, so 5 means a whole head; the blank before it skips the
      // padding in front of the path.
      if (std::sscanf(line.c_str(), "%63s %7s %19s %15s %lu %n", range, perms, offset, dev, &inode, &used) >= 5) {
        path = used > 0 && static_cast<size_t>(used) <= line.size() ? line.substr(static_cast<size_t>(used)) : "";
        anonymous = path.empty() || path[0] == '[';
      }
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const double value = std::atof(line.c_str() + 4);
    report.residentMb += value / 1024.0;
    std::string part;
    // [heap] and [stack] also count as anonymous, so they have to be tested before that flag.
    if (path == "[heap]") {
      part = "main heap";
    } else if (path.rfind("[stack", 0) == 0) {
      part = "stacks";
    } else if (anonymous) {
      part = "anonymous mappings (other heaps, GL storage, programs)";
    } else if (IsDriver(path)) {
      part = "GL driver's libraries";
    } else {
      part = "other libraries, executable, files";
    }
    kb[part] += value;
  }
  for (const auto& [name, value] : kb) report.parts.push_back({name, value / 1024.0});
  std::sort(report.parts.begin(), report.parts.end(),
            [](const MemoryPart& a, const MemoryPart& b) { return a.mb > b.mb; });
  // Added after the sort, because these two figures lie inside the parts above and are not further
  // shares of the total.
  const struct mallinfo2 m = mallinfo2();
  report.parts.push_back({"of the heaps: in use through the allocator",
                          static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0)});
  report.parts.push_back({"of that: the pictures' CPU copies", picturesMb});
  return report;
}

std::string FormatMemory(const MemoryReport& report) {
  char text[160];
  std::snprintf(text, sizeof text, "resident memory %.0f MB", report.residentMb);
  std::string out = text;
  for (const MemoryPart& p : report.parts) {
    std::snprintf(text, sizeof text, "; %s %.0f MB", p.name.c_str(), p.mb);
    out += text;
  }
  return out;
}

}  // namespace bench
