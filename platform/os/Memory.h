#pragma once

#include <cstddef>

namespace platform::os {

// The C library's allocator, for a program that makes and frees large
// blocks (decoded pictures, texture copies, file images, sound data) again
// at every level change.
//
// By default the allocator raises the size from which it maps blocks of
// their own each time such a block is freed; from then on blocks of a few
// megabytes come from the shared heap, and after every level the freed ones
// sit between the new level's small blocks: the resident memory grows with
// every level visited although the blocks in use do not. Fixed, a large
// block always has its own pages and gives them back when freed.
// Called first thing in main.
void TuneAllocator();

// Gives the pages of freed blocks back to the system (after a level change,
// when the old level's resources are gone and the new one's are loaded).
void ReleaseFreedMemory();

// Start-up makes most of the run's lasting blocks at once (the primary
// pictures and their GL storage, which the driver clears): fresh small pages
// cost a fault each. Until EndStartupHeap, large blocks of the calling
// (main) thread come from its heap, which grows by `bytes` at once, in large
// pages where the system gives them, faulted in by a helper thread meanwhile
// (a populate leaves the contents alone, so the main thread may use the
// space at the same time). The free rest goes back at the next
// ReleaseFreedMemory; EndStartupHeap puts the allocator's settings back.
// Nothing where the allocator or the system cannot.
void BeginStartupHeap(size_t bytes);
void EndStartupHeap();
// For a thread that makes and frees large blocks during the start-up (a
// loading worker): its own heap keeps `bytes` of freed space, in large pages
// where the system gives them, until ReleaseThreadHeap with what this
// returned (null outside the start-up). Each is called on that thread.
void* ReserveThreadHeap(size_t bytes);
void ReleaseThreadHeap(void* reserve);

}  // namespace platform::os
