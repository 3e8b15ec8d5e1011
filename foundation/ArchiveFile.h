#pragma once
#include <cstddef>
#include <cstdint>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ArchiveEntry.h"
#include "foundation/ArchiveFormat.h"
#include "foundation/ArchiveIndex.h"

class CArchiveInflater;

// One open ".nga" archive with its directory, decoded and normalised once
// at the open: its entries by normalised name in a hash index (one look-up
// per name asked), and in byte order of those names for listing. Everything read from the file is checked
// against the file's size: a header or directory that does not fit fails
// the open, an entry whose data does not fit is reported and left out.
// Look-ups and Extract only read the archive, so any number of threads may
// run them at once (each decodes with its own inflater); opening, closing,
// adding entries and an entry's Load and FreeData must not overlap with
// anything else (the registry's lock sees to it).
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

  uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_Order.size()); }
  // The entry at that position in directory order, or null.
  CArchiveEntry* GetEntry(uint32_t index) const;
  // Look-up of the normalised name, or null.
  CArchiveEntry* FindEntry(const char* name) const;
  // Look-up of a name already normalised (NormaliseArchiveName), or null.
  CArchiveEntry* FindNormalised(std::string_view key) const { return m_Index.Find(key, ArchiveKeyHash(key)); }
  // The same with the key's ArchiveKeyHash.
  CArchiveEntry* FindNormalised(std::string_view key, uint64_t hash) const { return m_Index.Find(key, hash); }
  // Adds under the normalised name; a name already present keeps its first
  // entry. 0.
  int AddEntry(const char* name, const ArchiveEntryRecord& record, bool compressed, bool scrambled);
  int AddEntry(std::string_view name, const ArchiveEntryRecord& record, bool compressed, bool scrambled);
  // Decodes the entry into `destination` (full size bytes; never more is
  // written, and bytes the data cannot give are zero). False only when the
  // archive holds no path.
  bool Extract(uint8_t* destination, const CArchiveEntry* entry);
  // Whether ExtractWith takes the entry: a compressed one small enough to
  // be inflated into the thread's own room, from the kept file.
  bool DecodesHere(const CArchiveEntry* entry) const;
  // Decodes such an entry into that room and hands the bytes to `maker`
  // for the block: the maker's block, or null when there is no memory.
  uint8_t* ExtractWith(const CArchiveEntry* entry, ArchiveBlockMaker maker, size_t* outBlockSize);

  const std::string& Path() const { return m_Path; }
  const ArchiveHeader& Header() const { return m_Header; }
  uint16_t Key() const { return m_Key; }
  // How many entries hold decoded bytes now.
  size_t LoadedEntries() const;

 private:
  // Decodes the entry into `destination` (full size bytes), or with a null
  // destination into the inflater's own room; where the bytes are, or null
  // when the archive holds no path.
  const uint8_t* Decode(const CArchiveEntry* entry, uint8_t* destination, CArchiveInflater& inflater);
  // Reads up to `count` bytes at `offset`; the number read.
  size_t ReadAt(int fd, uint64_t offset, uint8_t* out, size_t count) const;
  bool DecodeDirectory(int fd, uint64_t fileSize);
  // Whether the entry's data lies inside the file and its sizes agree.
  bool EntryFits(const ArchiveEntryRecord& record, uint64_t fileSize) const;
  // Enters an entry whose name and key lie in storage that outlives it:
  // false (nothing entered) when the key is there already.
  bool Enter(std::string_view name, std::string_view key, const ArchiveEntryRecord& record, bool compressed,
             bool scrambled);

  uint16_t m_Key;
  std::string m_Path;
  int m_File = -1;
  ArchiveHeader m_Header;
  // The file's size when it was opened: reads past it give zero bytes.
  uint64_t m_FileSize = 0;
  // Names this opening of the archive among all (0 when closed), for the
  // bytes each thread keeps of its file (CArchiveInflater::ReadStored).
  uint64_t m_Serial = 0;
  // The decoded directory's texts: every name with a NUL after it, then the
  // keys of the names that are not their own normalised form. The entries'
  // names and keys are views of it.
  std::string m_Names;
  // The same for each entry added after the open.
  std::deque<std::string> m_AddedNames;
  // Every entry, in directory order; a deque, so entries never move.
  std::deque<CArchiveEntry> m_Entries;
  // The entries by normalised name.
  CArchiveIndex m_Index;
  // Every entry of the index, sorted by normalised name when it is asked
  // for (entries come in directory order).
  mutable std::vector<CArchiveEntry*> m_Order;
  mutable bool m_OrderStale = false;
};
