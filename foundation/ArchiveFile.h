#pragma once
#include <cstddef>
#include <cstdint>
#include <zlib.h>

#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ArchiveEntry.h"
#include "foundation/ArchiveFormat.h"
#include "foundation/NGZLib.h"

// One open ".nga" archive with its decoded directory: its entries by
// normalised name in a hash index (one look-up per name asked), and in byte
// order of those names for listing. Everything read from the file is checked
// against the file's size: a header or directory that does not fit fails
// the open, an entry whose data does not fit is reported and left out.
// Not for concurrent use on its own: the registry's lock serialises reads.
class CArchiveFile {
 public:
  explicit CArchiveFile(uint16_t archiveKey);
  ~CArchiveFile();
  CArchiveFile(const CArchiveFile&) = delete;
  CArchiveFile& operator=(const CArchiveFile&) = delete;

  // True on success; the file stays open when asked.
  bool Open(const char* path, bool keepOpen);
  // Closes the file, deletes every entry with its bytes and forgets the path.
  void Close();

  uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_Index.size()); }
  // The entry at that position in directory order, or null.
  CArchiveEntry* GetEntry(uint32_t index) const;
  // Look-up of the normalised name, or null.
  CArchiveEntry* FindEntry(const char* name) const;
  // Look-up of a name already normalised (NormaliseArchiveName), or null.
  CArchiveEntry* FindNormalised(std::string_view key) const {
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : it->second;
  }
  // Adds under the normalised name; a name already present keeps its first
  // entry. 0.
  int AddEntry(const char* name, const ArchiveEntryRecord& record, bool compressed, bool scrambled);
  int AddEntry(std::string_view name, const ArchiveEntryRecord& record, bool compressed, bool scrambled);
  // Decodes the entry into `destination` (full size bytes; never more is
  // written, and bytes the data cannot give are zero). False only when the
  // archive holds no path.
  bool Extract(uint8_t* destination, const CArchiveEntry* entry);

  const std::string& Path() const { return m_Path; }
  const ArchiveHeader& Header() const { return m_Header; }
  uint16_t Key() const { return m_Key; }
  // How many entries hold decoded bytes now.
  size_t LoadedEntries() const;

 private:
  // Reads up to `count` bytes at `offset`; the number read.
  size_t ReadAt(int fd, uint64_t offset, uint8_t* out, size_t count) const;
  bool DecodeDirectory(int fd, uint64_t fileSize);
  // Whether the entry's data lies inside the file and its sizes agree.
  bool EntryFits(const ArchiveEntryRecord& record, uint64_t fileSize) const;
  // Inflates straight into the destination.
  void Inflate(uint8_t* destination, const CArchiveEntry* entry, const uint8_t* payload, size_t size);
  // The stored bytes of compressed or scrambled entries, kept between reads.
  uint8_t* Scratch(size_t size);

  uint16_t m_Key;
  std::string m_Path;
  int m_File = -1;
  ArchiveHeader m_Header;
  // The file's size when it was opened: reads past it give zero bytes.
  uint64_t m_FileSize = 0;
  // The directory: every entry under its normalised name (the entry's own
  // Key, which the index points into).
  std::unordered_map<std::string_view, CArchiveEntry*> m_Index;
  // Every entry of the index, sorted by normalised name when it is asked
  // for (entries come in directory order).
  mutable std::vector<CArchiveEntry*> m_Order;
  mutable bool m_OrderStale = false;
  // One inflate stream, reset for every entry.
  z_stream m_Inflate{};
  bool m_InflateReady = false;
  std::vector<uint8_t> m_Scratch;
};
