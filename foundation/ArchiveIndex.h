#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CArchiveEntry;

// The hash of a directory key (a normalised entry name), eight bytes at a
// time. Look-ups of one name in several archives hash it once.
uint64_t ArchiveKeyHash(std::string_view key);

// An archive's entries by directory key: an open-addressing table of
// (hash, entry), at most half full, made once when the directory is
// decoded. A look-up compares the hash before the key and builds nothing.
class CArchiveIndex {
 public:
  // Room for `count` entries without growing.
  void Reserve(size_t count);
  // The entry of that key (its hash: ArchiveKeyHash), or null.
  CArchiveEntry* Find(std::string_view key, uint64_t hash) const;
  // Adds the entry under its Key(); false (nothing added) when the key is
  // there already.
  bool Insert(CArchiveEntry* entry, uint64_t hash);
  // Adds an entry whose key is known not to be there.
  void Add(CArchiveEntry* entry, uint64_t hash);
  size_t Size() const { return m_Count; }
  void Clear();

 private:
  struct Slot {
    uint64_t hash = 0;
    CArchiveEntry* entry = nullptr;
  };
  void Grow(size_t slots);

  std::vector<Slot> m_Slots;
  size_t m_Count = 0;
};
