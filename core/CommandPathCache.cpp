#include "core/CommandPathCache.h"

// Starts at 1, so that a slot never filled (0) never matches.
std::atomic<uint32_t> CommandPathCache::s_Generation{1};

void CommandPathCache::VocabularyChanged() { s_Generation.fetch_add(1, std::memory_order_relaxed); }
