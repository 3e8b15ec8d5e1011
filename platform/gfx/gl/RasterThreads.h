#pragma once
#include <vector>

namespace platform::gfx::gl {

// Mesa's software driver rasterises each queued scene on a team of threads
// named "llvmpipe-0", "llvmpipe-1" and so on, and a scene ends only when the
// last of them has finished its tiles. Linux wakes the team beside the thread
// that queued the scene, and two of them can share a processor for a whole
// scene while others stand idle: the scene then ends up to a millisecond
// late. Kept one to a processor, all of them rasterise at once.

// The threads of this process named "llvmpipe-N", with their N.
struct RasterThread {
  int tid = 0;
  int index = 0;
};
std::vector<RasterThread> FindRasterThreads();

// The processors thread `tid` (0: the calling thread) may run on, in
// ascending order.
std::vector<int> AllowedProcessors(int tid = 0);

// Gives each rasteriser thread of this process a processor of its own among
// those the calling thread may run on (llvmpipe-N the N-th of them, round
// again when there are more threads than processors); returns how many
// were placed. A
// driver without such threads (a hardware one) is left as it is.
int KeepRasterThreadsApart();

}  // namespace platform::gfx::gl
