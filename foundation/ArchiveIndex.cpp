/*
 * Hashes normalised names and keeps entry pointers in a power-of-two table, so that a mask turns a
 * hash into a slot. Add and Grow put an entry in the first free slot from there on, and Find walks
 * the same way until it meets the key or an empty slot. The table is at most half full, so that
 * walk ends.
 */
#include "foundation/ArchiveIndex.h"

#include <cstring>

#include "foundation/ArchiveEntry.h"

namespace {

constexpr uint64_t kMix = 0xbf58476d1ce4e5b9ull;

uint64_t Mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * kMix;
  return h ^ (h >> 31);
}

}  // namespace

uint64_t ArchiveKeyHash(std::string_view key) {
  const char* p = key.data();
  size_t n = key.size();
  // The length is part of the start value, since the zero padding of the last word would hide
  // trailing NULs.
  uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = Mix(h, word);
  }
  if (n > 0) {
    uint64_t word = 0;
    for (size_t i = 0; i < n; ++i) word |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = Mix(h, word);
  }
  h ^= h >> 29;
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 32);
}

void CArchiveIndex::Reserve(size_t count) {
  // For 20 entries: 16, 32, then 64 slots, the first size not below 40.
  size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  if (slots > m_Slots.size()) Grow(slots);
}

void CArchiveIndex::Grow(size_t slots) {
  std::vector<Slot> old = std::move(m_Slots);
  m_Slots.assign(slots, Slot{});
  const size_t mask = slots - 1;
  for (const Slot& s : old) {
    if (!s.entry) continue;
    // The stored hash places the entry again without reading its key.
    size_t at = static_cast<size_t>(s.hash) & mask;
    while (m_Slots[at].entry) at = (at + 1) & mask;
    m_Slots[at] = s;
  }
}

CArchiveEntry* CArchiveIndex::Find(std::string_view key, uint64_t hash) const {
  if (m_Slots.empty()) return nullptr;
  const size_t mask = m_Slots.size() - 1;
  for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask) {
    const Slot& s = m_Slots[at];
    if (!s.entry) return nullptr;
    if (s.hash == hash && s.entry->Key() == key) return s.entry;
  }
}

bool CArchiveIndex::Insert(CArchiveEntry* entry, uint64_t hash) {
  if (Find(entry->Key(), hash)) return false;
  Add(entry, hash);
  return true;
}

void CArchiveIndex::Add(CArchiveEntry* entry, uint64_t hash) {
  // With 16 slots the ninth entry (2 * 9 > 16) doubles the table first.
  if (2 * (m_Count + 1) > m_Slots.size()) Grow(m_Slots.empty() ? 16 : 2 * m_Slots.size());
  const size_t mask = m_Slots.size() - 1;
  size_t at = static_cast<size_t>(hash) & mask;
  while (m_Slots[at].entry) at = (at + 1) & mask;
  m_Slots[at] = Slot{hash, entry};
  ++m_Count;
}

void CArchiveIndex::Clear() {
  std::vector<Slot>().swap(m_Slots);
  m_Count = 0;
}
