#pragma once
// What the system says of this process, for the benchmarks: how long its
// threads were ready to run but kept waiting by the machine, and what its
// resident memory is made of.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Run-queue waits (the time a thread was ready to run and not running),
// from /proc's scheduler figures, in milliseconds since the thread began.
class RunQueueWaits {
 public:
  RunQueueWaits();  // on the thread whose waits MainMs reads
  ~RunQueueWaits();
  RunQueueWaits(const RunQueueWaits&) = delete;
  RunQueueWaits& operator=(const RunQueueWaits&) = delete;
  double MainMs() const;
  // Every thread of the process (threads are looked up again every
  // `rescanEvery` calls; an ended thread's waits drop out of the sum).
  double AllMs(int rescanEvery = 60);

 private:
  int mainFd_ = -1;
  std::vector<std::pair<int, int>> tasks_;  // thread id, its file
  int calls_ = 0;
  void Rescan();
};

struct MemoryPart {
  std::string name;
  double mb = 0.0;
};

// The resident memory, whole and in parts: the GL driver's libraries, the
// other libraries and the executable, the heaps (the allocator's and the
// anonymous mappings, where the driver keeps its textures and programs
// too), the stacks; then, inside the heaps, what the allocator hands out and
// the pictures' CPU copies (`picturesMb`, given by the caller).
struct MemoryReport {
  double residentMb = 0.0;
  std::vector<MemoryPart> parts;  // largest first
};
MemoryReport ReadMemory(double picturesMb);
std::string FormatMemory(const MemoryReport& report);

}  // namespace bench
