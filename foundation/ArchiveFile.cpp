#include "foundation/ArchiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/MersenneTwister.h"
#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Reads the directory through a window of the file, never past its end.
class DirectoryReader {
 public:
  DirectoryReader(int fd, uint64_t start, uint64_t end) : m_Fd(fd), m_Next(start), m_End(end) {}

  bool Byte(uint8_t& out) {
    if (m_Pos == m_Filled && !Refill()) return false;
    out = m_Buffer[m_Pos++];
    return true;
  }
  bool Bytes(uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (!Byte(out[i])) return false;
    }
    return true;
  }

 private:
  bool Refill() {
    if (m_Next >= m_End) return false;
    const uint64_t want = m_End - m_Next < sizeof m_Buffer ? m_End - m_Next : sizeof m_Buffer;
    ssize_t got;
    do {
      got = pread(m_Fd, m_Buffer, static_cast<size_t>(want), static_cast<off_t>(m_Next));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    m_Next += static_cast<uint64_t>(got);
    m_Filled = static_cast<size_t>(got);
    m_Pos = 0;
    return true;
  }

  int m_Fd;
  uint64_t m_Next;
  uint64_t m_End;
  uint8_t m_Buffer[65536];
  size_t m_Filled = 0;
  size_t m_Pos = 0;
};

}  // namespace

CArchiveFile::CArchiveFile(uint16_t archiveKey) : m_Key(archiveKey) {}

CArchiveFile::~CArchiveFile() {
  Close();
  if (m_InflateReady) inflateEnd(&m_Inflate);
}

void CArchiveFile::Close() {
  if (m_File >= 0) ::close(m_File);
  m_File = -1;
  m_Header = ArchiveHeader();
  for (auto& kv : m_Index) delete kv.second;
  m_Index.clear();
  m_Order.clear();
  m_OrderStale = false;
  m_Path.clear();
  m_FileSize = 0;
  std::vector<uint8_t>().swap(m_Scratch);
}

bool CArchiveFile::Open(const char* path, bool keepOpen) {
  Close();
  if (!path || !*path) return false;
  const int fd = ::open(platform::os::HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    GetStdUtils().Report("CArchiveFile::Open - Cannot Open", path);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    GetStdUtils().Report("CArchiveFile::Open - Not A File", path);
    return false;
  }
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);

  uint8_t raw[kArchiveHeaderSize];
  if (ReadAt(fd, 0, raw, sizeof raw) != sizeof raw) {
    ::close(fd);
    GetStdUtils().Report("CArchiveFile::Open - Invalid Header", path);
    return false;
  }
  MersenneTwister random(m_Key);
  ArchiveHeader header;
  header.magic = Le32(raw) ^ random.Next();
  header.entryCount = Le32(raw + 8) ^ random.Next();
  header.dataOffset = Le32(raw + 4) ^ random.Next();
  if (header.magic != kArchiveMagic) {
    ::close(fd);
    GetStdUtils().Report("CArchiveFile::Open - Invalid Header", path);
    return false;
  }
  // Each entry takes at least a name terminator and a record.
  const uint64_t mostEntries = (fileSize - kArchiveHeaderSize) / (1 + kArchiveRecordSize);
  if (header.dataOffset > fileSize || header.entryCount > mostEntries) {
    ::close(fd);
    GetStdUtils().Report("CArchiveFile::Open - Broken Header", path);
    return false;
  }
  m_Header = header;
  if (!DecodeDirectory(fd, fileSize)) {
    ::close(fd);
    GetStdUtils().Report("CArchiveFile::Open - Truncated Directory", path);
    Close();
    return false;
  }
  m_Path = path;
  m_FileSize = fileSize;
  if (keepOpen) {
    m_File = fd;
  } else {
    ::close(fd);
  }
  return true;
}

bool CArchiveFile::DecodeDirectory(int fd, uint64_t fileSize) {
  DirectoryReader reader(fd, kArchiveHeaderSize, fileSize);
  MersenneTwister random(m_Key);
  std::string name;
  m_Index.reserve(m_Header.entryCount);
  m_Order.reserve(m_Header.entryCount);
  for (uint32_t n = 0; n < m_Header.entryCount; ++n) {
    name.clear();
    bool tooLong = false;
    for (;;) {
      uint8_t b;
      if (!reader.Byte(b)) return false;
      b ^= static_cast<uint8_t>(random.Next() % 255);
      if (b == 0) break;
      if (name.size() < kArchiveNameLimit) {
        name += static_cast<char>(b);
      } else {
        tooLong = true;
      }
    }
    uint8_t raw[kArchiveRecordSize];
    if (!reader.Bytes(raw, sizeof raw)) return false;
    ArchiveEntryRecord record;
    record.reserved = Le32(raw + 12) ^ random.Next();
    record.flags = raw[16] ^ static_cast<uint8_t>(random.Next() % 255);
    record.dataOffset = Le32(raw + 8) ^ random.Next();
    random.Next();
    record.fullSize = Le32(raw) ^ random.Next();
    record.storedSize = Le32(raw + 4) ^ random.Next();
    if (tooLong) {
      GetStdUtils().Report("CArchiveFile::Open - Name Too Long", name.c_str());
      continue;
    }
    // Names are looked up below the resource roots: none may leave them.
    if (!IsSafeArchiveName(name)) {
      GetStdUtils().Report("CArchiveFile::Open - Unsafe Name, Ignored", name.c_str());
      continue;
    }
    if (!EntryFits(record, fileSize)) {
      GetStdUtils().Report("CArchiveFile::Open - Damaged Entry", name.c_str());
      continue;
    }
    AddEntry(std::string_view(name), record, (record.flags & kArchiveCompressed) != 0,
             (record.flags & kArchiveScrambled) != 0);
  }
  return true;
}

bool CArchiveFile::EntryFits(const ArchiveEntryRecord& record, uint64_t fileSize) const {
  const uint64_t start = static_cast<uint64_t>(m_Header.dataOffset) + record.dataOffset;
  if (start > fileSize || record.storedSize > fileSize - start) return false;
  uint64_t payload = record.storedSize;
  if (record.flags & kArchiveScrambled) {
    if (payload < kScrambleHeaderSize) return false;
    payload -= kScrambleHeaderSize;
  }
  if (record.flags & kArchiveCompressed) return record.fullSize <= payload * kInflateRatioLimit + 258;
  return record.fullSize <= payload;
}

CArchiveEntry* CArchiveFile::GetEntry(uint32_t index) const {
  if (m_OrderStale) {
    // The entries came in directory order, which is most often the sorted
    // one already.
    const auto byKey = [](const CArchiveEntry* a, const CArchiveEntry* b) { return a->Key() < b->Key(); };
    if (!std::is_sorted(m_Order.begin(), m_Order.end(), byKey)) std::sort(m_Order.begin(), m_Order.end(), byKey);
    m_OrderStale = false;
  }
  return index < m_Order.size() ? m_Order[index] : nullptr;
}

CArchiveEntry* CArchiveFile::FindEntry(const char* name) const {
  if (!name) return nullptr;
  // Normalised on the stack: look-ups make no string.
  char folded[256];
  const size_t length = std::strlen(name);
  if (length > sizeof folded) return FindNormalised(NormaliseArchiveName(name));
  NormaliseArchiveName(name, length, folded);
  return FindNormalised(std::string_view(folded, length));
}

int CArchiveFile::AddEntry(const char* name, const ArchiveEntryRecord& record, bool compressed, bool scrambled) {
  return AddEntry(std::string_view(name ? name : ""), record, compressed, scrambled);
}

int CArchiveFile::AddEntry(std::string_view name, const ArchiveEntryRecord& record, bool compressed, bool scrambled) {
  auto* entry = new CArchiveEntry(this, name, record, compressed, scrambled);
  if (!m_Index.emplace(std::string_view(entry->Key()), entry).second) {
    delete entry;
    return 0;
  }
  m_Order.push_back(entry);
  m_OrderStale = true;
  return 0;
}

size_t CArchiveFile::LoadedEntries() const {
  size_t n = 0;
  for (const auto& kv : m_Index) n += kv.second->IsLoaded() ? 1 : 0;
  return n;
}

size_t CArchiveFile::ReadAt(int fd, uint64_t offset, uint8_t* out, size_t count) const {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

uint8_t* CArchiveFile::Scratch(size_t size) {
  if (m_Scratch.size() < size) m_Scratch.resize(size);
  return m_Scratch.data();
}

bool CArchiveFile::Extract(uint8_t* destination, const CArchiveEntry* entry) {
  if (!destination || !entry) return false;
  int fd = m_File;
  bool reopened = false;
  if (fd < 0) {
    if (m_Path.empty()) return false;
    fd = ::open(platform::os::HostPath(m_Path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      GetStdUtils().Report("CArchiveFile::Extract - Cannot Open", m_Path.c_str());
      std::memset(destination, 0, entry->Record().fullSize);
      return true;
    }
    reopened = true;
  }
  const ArchiveEntryRecord& record = entry->Record();
  const size_t full = record.fullSize;
  const uint64_t offset = static_cast<uint64_t>(m_Header.dataOffset) + record.dataOffset;
  // The directory was checked against the file's size at open; a file that
  // shrank since gives a short read, and the bytes missing count as zero.
  const size_t stored = record.storedSize;
  auto shortRead = [&]() { GetStdUtils().Report("CArchiveFile::Extract - Short Read", entry->Name().c_str()); };

  if (!entry->IsCompressed() && !entry->IsScrambled()) {
    const size_t want = stored < full ? stored : full;
    const size_t got = ReadAt(fd, offset, destination, want);
    if (got < want) shortRead();
    std::memset(destination + got, 0, full - got);
  } else {
    uint8_t* data = Scratch(stored);
    const size_t got = stored ? ReadAt(fd, offset, data, stored) : 0;
    if (got < stored) {
      shortRead();
      std::memset(data + got, 0, stored - got);
    }
    const uint8_t* payload = data;
    size_t payloadSize = got;
    bool decoded = true;
    if (entry->IsScrambled()) {
      if (got < kScrambleHeaderSize) {
        GetStdUtils().Report("CArchiveFile::Extract - Damaged Entry", entry->Name().c_str());
        decoded = false;
        payloadSize = 0;
      } else {
        payloadSize = got - kScrambleHeaderSize;
        // An uncompressed payload of exactly full size goes straight to the
        // destination; any other is unscrambled in place first.
        uint8_t* out = (!entry->IsCompressed() && payloadSize == full) ? destination : data;
        if (UnscrambleArchiveBlock(data, got, out, m_Key) != 0) {
          GetStdUtils().Report("UnscrambleArchiveBlock - Checksum Mismatch", entry->Name().c_str());
        }
        if (out == destination) payload = nullptr;
      }
    }
    if (!decoded) {
      std::memset(destination, 0, full);
    } else if (entry->IsCompressed()) {
      Inflate(destination, entry, payload, payloadSize);
    } else if (payload) {
      const size_t n = payloadSize < full ? payloadSize : full;
      std::memcpy(destination, payload, n);
      std::memset(destination + n, 0, full - n);
    }
  }
  if (reopened) ::close(fd);
  return true;
}

void CArchiveFile::Inflate(uint8_t* destination, const CArchiveEntry* entry, const uint8_t* payload, size_t size) {
  const size_t full = entry->Record().fullSize;
  if (!m_InflateReady) {
    m_Inflate = z_stream{};
    m_InflateReady = inflateInit(&m_Inflate) == Z_OK;
  } else if (inflateReset(&m_Inflate) != Z_OK) {
    inflateEnd(&m_Inflate);
    m_Inflate = z_stream{};
    m_InflateReady = inflateInit(&m_Inflate) == Z_OK;
  }
  if (!m_InflateReady) {
    GetStdUtils().Report("CArchiveFile::Extract - Cannot Inflate", entry->Name().c_str());
    std::memset(destination, 0, full);
    return;
  }
  // Sizes are 32-bit in the directory, so one call takes the whole entry.
  m_Inflate.next_in = const_cast<Bytef*>(payload);
  m_Inflate.avail_in = static_cast<uInt>(size);
  m_Inflate.next_out = destination;
  m_Inflate.avail_out = static_cast<uInt>(full);
  int result = Z_OK;
  while (result == Z_OK && m_Inflate.avail_out > 0) result = inflate(&m_Inflate, Z_FINISH);
  if (result != Z_STREAM_END && result != Z_DATA_ERROR && m_Inflate.avail_out == 0) {
    // Exactly full: whether the stream ends here takes one more call. A
    // byte written to the spare means the stream is longer than the entry.
    uint8_t spare[1];
    m_Inflate.next_out = spare;
    m_Inflate.avail_out = 1;
    result = inflate(&m_Inflate, Z_FINISH);
  }
  const size_t written = m_Inflate.total_out < full ? static_cast<size_t>(m_Inflate.total_out) : full;
  if (result != Z_STREAM_END || m_Inflate.total_out != full) {
    GetStdUtils().Report("CNGZLibDecompressor - Damaged Stream", entry->Name().c_str());
  }
  std::memset(destination + written, 0, full - written);
}
