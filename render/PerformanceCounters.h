#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One line of the statistics overlay that game code adds: a label and a
// value of one of three kinds.
struct PerformanceCounter {
  enum Kind : int32_t { KIND_INT = 0, KIND_FLOAT = 1, KIND_TEXT = 2 };
  int32_t kind = KIND_INT;  // any other kind leaves its line empty
  std::string label;
  float floatValue = 0.0f;
  int32_t intValue = 0;
  std::string textValue;
};

// The renderer's ordered list of counters. Game code appends entries made
// with new; the list owns them from then on.
class CPerformanceCounters {
 public:
  CPerformanceCounters() = default;
  // Deletes every entry.
  virtual ~CPerformanceCounters();
  CPerformanceCounters(const CPerformanceCounters&) = delete;
  CPerformanceCounters& operator=(const CPerformanceCounters&) = delete;

  void Add(PerformanceCounter* entry) { m_Entries.push_back(entry); }
  // Takes the entry out (later entries move up) and deletes it; an entry
  // not in the list is left alone. Returns where the search stopped: the
  // entry's position, or the count when it is not in the list; 0 for null.
  size_t Remove(PerformanceCounter* entry);
  void Clear();
  size_t Count() const { return m_Entries.size(); }
  PerformanceCounter* At(size_t i) const { return i < m_Entries.size() ? m_Entries[i] : nullptr; }

  std::vector<PerformanceCounter*> m_Entries;
};
