#include "core/CommandPathCache.h"

#include <atomic>

namespace {
// Starts at 1, so that a slot never filled (0) never matches.
std::atomic<uint32_t> g_Generation{1};
}  // namespace

void CommandPathCache::VocabularyChanged() {
  g_Generation.fetch_add(1, std::memory_order_relaxed);
}

uint32_t CommandPathCache::Generation() { return g_Generation.load(std::memory_order_relaxed); }
