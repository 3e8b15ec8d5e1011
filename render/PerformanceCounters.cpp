/*
 * Deletes the counters the list owns, one by pointer or all together.
 */
#include "render/PerformanceCounters.h"

CPerformanceCounters::~CPerformanceCounters() { Clear(); }

size_t CPerformanceCounters::Remove(PerformanceCounter* entry) {
  if (!entry) return 0;
  size_t i = 0;
  for (; i < m_Entries.size(); ++i) {
    if (m_Entries[i] != entry) continue;
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
    delete entry;
    // Leaves at once, as the erase has shifted the later indices.
    return i;
  }
  return i;
}

void CPerformanceCounters::Clear() {
  for (PerformanceCounter* e : m_Entries) delete e;
  m_Entries.clear();
}
