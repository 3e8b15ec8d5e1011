#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class CommandStatement;
using CommandHandler = void (*)(const CommandStatement& statement);

// What the command table made of a path it has matched before: whether a
// key took it and the row's command (null when the group had none). The
// matching order depends on the path alone, so a path seen again goes
// straight to the same command; any change to the vocabulary (a key or a
// row added anywhere) forgets everything.
//
// A fixed number of slots, each chosen by a few bytes of the path; a path
// that lands on a slot holding another path takes it over. Paths longer
// than a slot's text are never kept.
class CommandPathCache {
 public:
  struct Result {
    bool taken;
    CommandHandler handler;
  };

  // True with the result when the path was matched since the vocabulary
  // last changed.
  bool Find(std::string_view path, Result& result) const {
    const Slot& slot = m_Slots[SlotOf(path)];
    if (slot.generation != Generation() || slot.length != path.size() || path.empty() ||
        !SameBytes(slot.path, path.data(), path.size())) {
      return false;
    }
    result = slot.result;
    return true;
  }
  void Store(std::string_view path, const Result& result) {
    if (path.empty() || path.size() > sizeof(Slot::path)) return;
    Slot& slot = m_Slots[SlotOf(path)];
    std::memcpy(slot.path, path.data(), path.size());
    slot.length = static_cast<uint8_t>(path.size());
    slot.result = result;
    slot.generation = Generation();
  }

  // Called by the table and its groups whenever a key or a row is added.
  static void VocabularyChanged();

 private:
  static constexpr int kSlotBits = 9;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  struct Slot {
    uint32_t generation = 0;  // 0: never filled
    uint8_t length = 0;
    char path[47];
    Result result{};
  };
  // Paths are short: a few word compares (the last one overlapping) beat a
  // call to memcmp.
  static uint64_t Word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static uint32_t Half(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static bool SameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8) {
        if (Word(a + i) != Word(b + i)) return false;
      }
      return Word(a + n - 8) == Word(b + n - 8);
    }
    if (n >= 4) return Half(a) == Half(b) && Half(a + n - 4) == Half(b + n - 4);
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  static uint32_t Generation() { return s_Generation.load(std::memory_order_relaxed); }
  static std::atomic<uint32_t> s_Generation;
  // The first and last eight bytes (or four, or every byte of a very short
  // path) and the length, mixed by one multiplication.
  static size_t SlotOf(std::string_view p) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const size_t n = p.size();
    const char* d = p.data();
    uint64_t h;
    if (n >= 8) {
      h = Word(d) ^ (Word(d + n - 8) * kMix);
    } else if (n >= 4) {
      h = Half(d) ^ (static_cast<uint64_t>(Half(d + n - 4)) << 29);
    } else {
      h = 0;
      for (size_t i = 0; i < n; ++i) h = h * 131 + static_cast<unsigned char>(d[i]);
    }
    return static_cast<size_t>(((h + n) * kMix) >> (64 - kSlotBits));
  }
  Slot m_Slots[kSlots];
};
