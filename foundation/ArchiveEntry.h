#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/ArchiveFormat.h"

class CArchiveFile;

// Makes the block a reader keeps of an entry's decoded bytes (`size` of
// them, readable during the call only): a malloc'd block that begins with
// those bytes and a NUL, with whatever the reader keeps of them after that,
// so that both share one block; `outBlockSize` gets its size. Null when
// there is no memory.
using ArchiveBlockMaker = uint8_t* (*)(const uint8_t* bytes, size_t size, size_t* outBlockSize);

// An entry's stored name: a view of the archive's directory, followed there
// by a NUL byte.
class ArchiveName : public std::string_view {
 public:
  constexpr ArchiveName() = default;
  constexpr explicit ArchiveName(std::string_view text) : std::string_view(text) {}
  const char* c_str() const { return data(); }
};

// One entry of an open archive. Its name and key are views of the
// archive's directory, which outlives the entry. It owns the entry's decoded bytes while
// they are loaded: one block, counted, shared by every reader that loaded
// it and freed when the last of them releases it. Readers must not write
// into the block. Loading and freeing are serialised by the registry's
// lock.
class CArchiveEntry {
 public:
  // `name` must be followed by a NUL byte; `key` is its normalised form
  // (the same text when the name is normalised already).
  CArchiveEntry(CArchiveFile* archive, std::string_view name, std::string_view key,
                const ArchiveEntryRecord& record, bool compressed, bool scrambled);
  ~CArchiveEntry();
  CArchiveEntry(const CArchiveEntry&) = delete;
  CArchiveEntry& operator=(const CArchiveEntry&) = delete;

  // Gives out the decoded bytes (full size) and counts one more reader;
  // decodes them first when no reader holds them. 0; nothing is given out
  // when the bytes cannot be had (no memory, no archive path).
  int Load(const uint8_t** outBlock, uint32_t* outSize);
  // One reader less; the block is freed with the last one. 0.
  int FreeData();
  // The decoded bytes (full size) in a new malloc'd block of the caller's,
  // with one NUL byte after them (not counted): copied from the loaded
  // block when a reader holds it, else decoded straight into the new one.
  // The entry's own block and readers are left as they are. Null when the
  // bytes cannot be had, reported as Load reports it. With `maker`, a small
  // compressed entry's block is the one it makes; `outBlockSize` gets the
  // block's whole size.
  uint8_t* CopyOut(uint32_t* outSize, ArchiveBlockMaker maker = nullptr, size_t* outBlockSize = nullptr) const;
  // Copies the stored name, cut to fit the buffer with its NUL (never
  // inside a double-byte character); returns the name's length.
  size_t GetName(char* buffer, size_t bufferSize) const;

  ArchiveName Name() const { return ArchiveName(m_Name); }
  // The normalised name (NormaliseArchiveName): the directory's key.
  std::string_view Key() const { return m_Key; }
  const ArchiveEntryRecord& Record() const { return m_Record; }
  bool IsCompressed() const { return m_Compressed; }
  bool IsScrambled() const { return m_Scrambled; }
  bool IsLoaded() const { return m_Data != nullptr; }
  int Readers() const { return m_Readers; }
  CArchiveFile* Archive() const { return m_Archive; }

 private:
  CArchiveFile* m_Archive;
  std::string_view m_Name;
  std::string_view m_Key;
  bool m_Compressed;
  bool m_Scrambled;
  ArchiveEntryRecord m_Record;
  uint8_t* m_Data = nullptr;
  int m_Readers = 0;
};
