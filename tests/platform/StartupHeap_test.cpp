#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/os/Memory.h"
#include "platform/os/OwnAllocator.h"

// The C library's allocator only.

#if defined(__GLIBC__) && !defined(KELVO_OWN_ALLOCATOR)
#include <malloc.h>

namespace {

constexpr size_t kMB = 1024 * 1024;

// Blocks the allocator mapped by themselves, and the bytes of its heaps.
size_t MappedBlocks() { return mallinfo2().hblks; }
size_t HeapBytes() { return mallinfo2().arena; }

TEST(StartupHeap, LargeBlocksComeFromTheGrownHeapUntilTheEndThenItsFreeSpaceGoesBack) {
  const size_t heapBefore = HeapBytes();
  platform::os::BeginStartupHeap(48 * kMB);
  EXPECT_GE(HeapBytes(), heapBefore + 48 * kMB);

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
  EXPECT_GE(HeapBytes(), heapBefore + 48 * kMB);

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

}  // namespace
#endif
