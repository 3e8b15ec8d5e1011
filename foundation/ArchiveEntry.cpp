/*
 * Gives out an archive entry's decoded bytes either as one counted block shared by readers or as a
 * separate block the caller owns. Load decodes through the archive on first use, and each
 * successful Load needs one FreeData. CopyOut reuses the shared block when it is there and leaves
 * the count alone.
 */
#include "foundation/ArchiveEntry.h"

#include <cstdlib>
#include <cstring>

#include "foundation/ArchiveFile.h"
#include "foundation/StdUtils.h"
#include "platform/os/Cp932.h"

CArchiveEntry::CArchiveEntry(CArchiveFile* archive, std::string_view name, std::string_view key,
                             const ArchiveEntryRecord& record, bool compressed, bool scrambled)
    : m_Archive(archive),
      m_Name(name),
      m_Key(key),
      m_Compressed(compressed),
      m_Scrambled(scrambled),
      m_Record(record) {}

CArchiveEntry::~CArchiveEntry() { std::free(m_Data); }

int CArchiveEntry::Load(const uint8_t** outBlock, uint32_t* outSize) {
  if (!m_Data) {
    // malloc(0) may return null, which would pass for lack of memory, so an empty entry gets one
    // byte.
    uint8_t* block = static_cast<uint8_t*>(std::malloc(m_Record.fullSize ? m_Record.fullSize : 1));
    if (!block) {
      GetStdUtils().Report("CArchiveEntry::Load - Out Of Memory", m_Name.data());
      return 0;
    }
    if (!m_Archive || !m_Archive->Extract(block, this)) {
      std::free(block);
      GetStdUtils().Report("CArchiveEntry::Load - Cannot Extract", m_Name.data());
      return 0;
    }
    // Set only after decoding succeeds, so a failed load can be tried again.
    m_Data = block;
  }
  ++m_Readers;
  if (outBlock) *outBlock = m_Data;
  if (outSize) *outSize = m_Record.fullSize;
  return 0;
}

uint8_t* CArchiveEntry::CopyOut(uint32_t* outSize, ArchiveBlockMaker maker, size_t* outBlockSize) const {
  const size_t full = m_Record.fullSize;
  size_t blockSize = full + 1;
  uint8_t* block = nullptr;
  // When a block is already loaded its bytes are copied rather than decoded again, and the maker
  // is passed over.
  if (maker && !m_Data && m_Archive && m_Archive->DecodesHere(this)) {
    block = m_Archive->ExtractWith(this, maker, &blockSize);
    if (!block) {
      GetStdUtils().Report("CArchiveEntry::Load - Out Of Memory", m_Name.data());
      return nullptr;
    }
  } else {
    block = static_cast<uint8_t*>(std::malloc(full + 1));
    if (!block) {
      GetStdUtils().Report("CArchiveEntry::Load - Out Of Memory", m_Name.data());
      return nullptr;
    }
    if (m_Data) {
      std::memcpy(block, m_Data, full);
    } else if (!m_Archive || !m_Archive->Extract(block, this)) {
      std::free(block);
      GetStdUtils().Report("CArchiveEntry::Load - Cannot Extract", m_Name.data());
      return nullptr;
    }
    block[full] = 0;
  }
  if (outSize) *outSize = m_Record.fullSize;
  if (outBlockSize) *outBlockSize = blockSize;
  return block;
}

int CArchiveEntry::FreeData() {
  // A surplus call leaves the count at 0 instead of going negative.
  if (m_Readers > 0) --m_Readers;
  if (m_Readers == 0) {
    std::free(m_Data);
    m_Data = nullptr;
  }
  return 0;
}

size_t CArchiveEntry::GetName(char* buffer, size_t bufferSize) const {
  if (buffer && bufferSize > 0) {
    size_t n = 0;
    while (n < m_Name.size()) {
      const size_t step =
          (platform::os::IsCp932LeadByte(static_cast<unsigned char>(m_Name[n])) && n + 1 < m_Name.size()) ? 2 : 1;
      // With a 4-byte buffer 3 bytes are usable: two double-byte characters stop at n = 2, and the
      // returned 4 reveals the cut.
      if (n + step > bufferSize - 1) break;
      n += step;
    }
    std::memcpy(buffer, m_Name.data(), n);
    buffer[n] = '\0';
  }
  return m_Name.size();
}
