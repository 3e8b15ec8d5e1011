#include "platform/os/Memory.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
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
}  // namespace

void TuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform::os
