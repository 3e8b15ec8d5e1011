#pragma once
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ArchiveFile.h"

// The settings file and key that name the archive key; without them every
// archive is read with kDefaultArchiveKey.
inline constexpr const char* kArchiveKeySettingsFile = "kelvo.ini";
inline constexpr const char* kArchiveKeySetting = "ArchiveKey";

// The archive key from the settings (decimal or 0x hexadecimal, 1 to
// 65535); a missing or invalid value gives kDefaultArchiveKey.
uint16_t LoadArchiveKey();

// The registry of open archives, keyed by file title ("home" for
// "home.nga", matched with its case). Reads and releases of entries take the
// registry's lock, so they may come from any thread; copies of entries
// (CopyFirstEntry) share it, so that several threads decode at once.
class CArchiveManager {
 public:
  // Reads the archive key from the settings.
  CArchiveManager();
  explicit CArchiveManager(uint16_t archiveKey);
  ~CArchiveManager();
  CArchiveManager(const CArchiveManager&) = delete;
  CArchiveManager& operator=(const CArchiveManager&) = delete;

  // Opens and registers the archive under its file title; null when it
  // cannot be opened. A title already registered passes to the new archive;
  // the earlier one is deleted once no reader holds any of its entries.
  CArchiveFile* OpenArchive(const char* path);
  CArchiveFile* FindArchive(const char* title) const;

  // Gives out the bytes of an entry: of the titled archive, or with a null
  // or empty title of the first registered archive holding the name. Leaves
  // the outputs untouched when nothing is found. The block is shared with
  // other readers of the entry: read it, never write into it, and release
  // it with ReleaseEntry.
  void ReadEntry(const uint8_t** outBlock, const char* title, const char* name, uint32_t* outSize);
  // The first of the names that an archive holds, asking the names in
  // order and for each name every registered archive in the order ReadEntry
  // without a title asks them, all under one taking of the lock. Its bytes
  // come in a new malloc'd block of the caller's with a NUL after the
  // `outSize` counted ones (CArchiveEntry::CopyOut), so no reader shares
  // it and nothing needs releasing. The index of the name given out; -1,
  // outputs untouched, when none is held. A name whose bytes cannot be had
  // (reported) passes the search to the next name, as a failed ReadEntry.
  // With `maker`, the block may be one it made, as CArchiveEntry::CopyOut
  // gives it, and `outBlockSize` gets its whole size.
  int CopyFirstEntry(const std::string_view* names, size_t count, uint8_t** outBlock, uint32_t* outSize,
                     ArchiveBlockMaker maker = nullptr, size_t* outBlockSize = nullptr);
  // CopyFirstEntry of names given normalised already (NormaliseArchiveName).
  int CopyFirstNormalised(const std::string_view* keys, size_t count, uint8_t** outBlock, uint32_t* outSize,
                          ArchiveBlockMaker maker = nullptr, size_t* outBlockSize = nullptr);
  // One reader of the titled archive's entry is done with its bytes.
  void ReleaseEntry(const char* title, const char* name);
  // The same for the first registered archive whose entry of that name
  // holds bytes.
  void ReleaseEntry(const char* name);

  uint16_t Key() const { return m_Key; }
  // Archives replaced under their title that still have readers.
  size_t RetiredCount() const;

 private:
  // One reader of the archive's entry is done: true when one held it.
  bool ReleaseIn(CArchiveFile* archive, const char* name);
  // The same in the replaced archives of that title; the last release of
  // such an archive deletes it.
  bool ReleaseRetired(const std::string& title, const char* name);

  uint16_t m_Key;
  std::unordered_map<std::string, CArchiveFile*> m_Registry{100};
  // Titles in the order they were first registered: the search order of
  // reads and releases without a title.
  std::vector<std::string> m_Order;
  // The archive of each title of m_Order, at the same place.
  std::vector<CArchiveFile*> m_Ordered;
  std::vector<std::pair<std::string, CArchiveFile*>> m_Retired;
  mutable std::shared_mutex m_Lock;
};
