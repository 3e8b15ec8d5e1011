#include "platform/os/Memory.h"

#include "platform/os/OwnAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ with the GNU C library
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// The start-up heap works on the C library's allocator.
#if defined(__GLIBC__) && !defined(KELVO_OWN_ALLOCATOR)
#define KELVO_STARTUP_HEAP 1
#endif

namespace platform::os {

namespace {
// The allocator's own starting value; blocks from here on are mapped.
constexpr int kMapThreshold = 128 * 1024;
// Fixing the first fixes the free space kept at the heap's end too, at its
// starting 128 KB: every frame's buffers would then give their pages back
// and fault them in again. Large blocks no longer reach the heap, so a few
// megabytes may stay; a level change gives them back (ReleaseFreedMemory).
constexpr int kTrimThreshold = 8 * 1024 * 1024;

bool g_tuned = false;

#if defined(KELVO_STARTUP_HEAP)
// The allocator maps no block of this size or more itself whatever it is
// told; the start-up heap is taken in pieces below it.
constexpr size_t kStartupPiece = 16u * 1024 * 1024;
constexpr int kStartupMapThreshold = 32 * 1024 * 1024;
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

constexpr size_t kFenceBytes = 256 * 1024;

std::atomic<bool> g_startupHeap{false};
void* g_fence = nullptr;
// Joined at the latest when the program ends (an assertion may end it early).
std::jthread g_populate;

void JoinPopulate() {
  if (g_populate.joinable()) g_populate.join();
}
#endif
}  // namespace

void TuneAllocator() {
#if defined(__GLIBC__)
  g_tuned = true;
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void ReleaseFreedMemory() {
#if defined(KELVO_STARTUP_HEAP)
  // The helper's pages must stay where it populates them.
  JoinPopulate();
#endif
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

#if defined(KELVO_STARTUP_HEAP)
namespace {

// Takes `bytes` of the calling thread's heap in pieces and gives them back
// at once, below a block that stays (returned): the heap cannot give
// their space back before that block goes, and keeps it free for the
// blocks to come. The pieces' pages are marked for large pages; `ranges`
// gets them.
void* ReserveHeap(size_t bytes, std::vector<std::pair<void*, size_t>>& ranges) {
  std::vector<void*> pieces;
  for (size_t taken = 0; taken < bytes; taken += kStartupPiece) {
    void* p = std::malloc(kStartupPiece);
    if (!p) break;
    pieces.push_back(p);
  }
  void* fence = pieces.empty() ? nullptr : std::malloc(kFenceBytes);
  if (fence && fence < *std::max_element(pieces.begin(), pieces.end())) {
    // A heap used before may have free space below its end, where the fence
    // went: every piece would go back with the end. One piece more holds
    // them instead, the highest (its pages are never touched).
    std::free(fence);
    if (void* more = std::malloc(kStartupPiece)) pieces.push_back(more);
    const auto top = std::max_element(pieces.begin(), pieces.end());
    fence = *top;
    pieces.erase(top);
  }
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (void* p : pieces) {
    // A piece above the fence would go back with its last neighbour.
    if (!fence || p > fence) continue;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + kStartupPiece) & ~(page - 1);
    if (end > begin) ranges.emplace_back(reinterpret_cast<void*>(begin), end - begin);
  }
  for (void* p : pieces) std::free(p);
  for (const auto& [at, size] : ranges) madvise(at, size, MADV_HUGEPAGE);
  return fence;
}

}  // namespace
#endif

void BeginStartupHeap(size_t bytes) {
#if defined(KELVO_STARTUP_HEAP)
  if (g_startupHeap || bytes == 0) return;
  mallopt(M_MMAP_THRESHOLD, kStartupMapThreshold);
  g_startupHeap = true;
  std::vector<std::pair<void*, size_t>> ranges;
  g_fence = ReserveHeap(bytes, ranges);
  if (ranges.empty()) return;
  try {
    g_populate = std::jthread([ranges = std::move(ranges)] {
      for (const auto& [at, size] : ranges) madvise(at, size, MADV_POPULATE_WRITE);
    });
  } catch (...) {
    // Without the helper the pages fault in where they are first used.
  }
#else
  (void)bytes;
#endif
}

void* ReserveThreadHeap(size_t bytes) {
#if defined(KELVO_STARTUP_HEAP)
  if (!g_startupHeap || bytes == 0) return nullptr;
  std::vector<std::pair<void*, size_t>> ranges;
  return ReserveHeap(bytes, ranges);
#else
  (void)bytes;
  return nullptr;
#endif
}

void ReleaseThreadHeap(void* reserve) { std::free(reserve); }

void EndStartupHeap() {
#if defined(KELVO_STARTUP_HEAP)
  if (!g_startupHeap) return;
  g_startupHeap = false;
  JoinPopulate();
  // The allocator's own starting value when it was not tuned.
  mallopt(M_MMAP_THRESHOLD, g_tuned ? kMapThreshold : 128 * 1024);
  // What is still free of the heap goes back with it.
  std::free(g_fence);
  g_fence = nullptr;
  malloc_trim(0);
#endif
}

}  // namespace platform::os
