#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/os/Memory.h"
#include "platform/os/OwnAllocator.h"

// The C library's allocator only.

#if defined(__GLIBC__) && !defined(KELVO_OWN_ALLOCATOR)
#include <malloc.h>

namespace {

constexpr size_t kMB = 1024 * 1024;

// Blocks the allocator mapped by themselves, the bytes of its heaps, and
// how many of those are free.
size_t MappedBlocks() { return mallinfo2().hblks; }
size_t HeapBytes() { return mallinfo2().arena; }
size_t FreeHeapBytes() { return mallinfo2().fordblks; }

TEST(StartupHeap, LargeBlocksComeFromTheGrownHeapUntilTheEndThenItsFreeSpaceGoesBack) {
  // Earlier tests of the executable may have left free space in the heap,
  // which the start-up heap takes first: it grows by what that lacks.
  const size_t heapBefore = HeapBytes(), freeBefore = FreeHeapBytes();
  const auto holdsTheReserve = [&] { return HeapBytes() + freeBefore >= heapBefore + 48 * kMB; };
  platform::os::BeginStartupHeap(48 * kMB);
  EXPECT_TRUE(holdsTheReserve()) << HeapBytes() << " bytes, " << heapBefore << " and " << freeBefore << " free before";
  EXPECT_GE(FreeHeapBytes(), 48 * kMB);

  // Blocks of a picture's size come from the heap, not mappings of their own.
  const size_t mapped = MappedBlocks();
  void* lasting = std::malloc(4 * kMB);
  void* freed = std::malloc(8 * kMB);
  ASSERT_NE(lasting, nullptr);
  ASSERT_NE(freed, nullptr);
  EXPECT_EQ(MappedBlocks(), mapped);
  static_cast<char*>(lasting)[0] = 1;
  static_cast<char*>(lasting)[4 * kMB - 1] = 2;
  std::free(freed);
  // The freed space stays for the next block.
  EXPECT_TRUE(holdsTheReserve()) << HeapBytes() << " bytes, " << heapBefore << " and " << freeBefore << " free before";

  // A thread of the start-up keeps space in its own heap.
  void* reserve = nullptr;
  std::thread([&reserve] {
    reserve = platform::os::ReserveThreadHeap(16 * kMB);
    void* block = std::malloc(2 * kMB);
    std::free(block);
    platform::os::ReleaseThreadHeap(reserve);
  }).join();
  EXPECT_NE(reserve, nullptr);

  platform::os::EndStartupHeap();
  // The free end of the heap went back; the lasting block is intact.
  EXPECT_LT(HeapBytes(), heapBefore + 24 * kMB);
  EXPECT_EQ(static_cast<char*>(lasting)[0], 1);
  EXPECT_EQ(static_cast<char*>(lasting)[4 * kMB - 1], 2);
  // Large blocks are mapped by themselves again: one larger than all the
  // heaps' free space together.
  const size_t free = mallinfo2().fordblks;
  ASSERT_LT(free, 24 * kMB);
  void* after = std::malloc(free + 4 * kMB);
  ASSERT_NE(after, nullptr);
  static_cast<char*>(after)[0] = 3;
  EXPECT_EQ(MappedBlocks(), mapped + 1);
  std::free(after);
  std::free(lasting);

  // Outside the start-up no thread keeps anything, and a second end does
  // nothing.
  EXPECT_EQ(platform::os::ReserveThreadHeap(16 * kMB), nullptr);
  platform::os::ReleaseThreadHeap(nullptr);
  platform::os::EndStartupHeap();
}

// A heap used before the start-up, with free space below its end: the
// reserve must not go back with the end.
TEST(StartupHeap, FreeSpaceBelowTheHeapsEndDoesNotLetTheReserveGoBack) {
  // A block of 1 MB from the heap, freed below a block that stays.
  mallopt(M_MMAP_THRESHOLD, 4 * kMB);
  void* freed = std::malloc(kMB);
  std::vector<void*> above;
  while (above.size() < 64 && (above.empty() || above.back() < freed)) above.push_back(std::malloc(64 * 1024));
  ASSERT_GT(above.back(), freed);
  std::free(freed);
  const size_t heapBefore = HeapBytes(), freeBefore = FreeHeapBytes();
  ASSERT_GE(freeBefore, kMB);
  platform::os::BeginStartupHeap(48 * kMB);
  EXPECT_GE(HeapBytes() + freeBefore, heapBefore + 48 * kMB);
  EXPECT_GE(FreeHeapBytes(), 48 * kMB);
  platform::os::EndStartupHeap();
  EXPECT_LT(HeapBytes(), heapBefore + 24 * kMB);
  for (void* p : above) std::free(p);
}

}  // namespace
#endif
