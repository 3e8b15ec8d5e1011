#include "foundation/ArchiveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/ArchiveInflater.h"
#include "foundation/MersenneTwister.h"
#include "foundation/StdUtils.h"
#include "platform/os/AsciiBytes.h"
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
    if (m_Filled - m_Pos >= count) {
      std::memcpy(out, m_Buffer + m_Pos, count);
      m_Pos += count;
      return true;
    }
    for (size_t i = 0; i < count; ++i) {
      if (!Byte(out[i])) return false;
    }
    return true;
  }
  // The bytes read but not yet taken, refilled when there are none; null
  // at the end.
  const uint8_t* Window(size_t& count) {
    if (m_Pos == m_Filled && !Refill()) return nullptr;
    count = m_Filled - m_Pos;
    return m_Buffer + m_Pos;
  }
  void Skip(size_t count) { m_Pos += count; }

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

// The generator's outputs for the directory, made a state's worth at a
// time, each also as the byte (output mod 255) that a name byte takes.
class KeyStream {
 public:
  explicit KeyStream(uint32_t seed) : m_Random(seed) {}
  uint32_t Next() {
    if (m_Pos == kRun) Refill();
    ++m_Pos;
    return m_Outputs[m_Pos - 1];
  }
  uint8_t NextByte() {
    if (m_Pos == kRun) Refill();
    return m_Bytes[m_Pos++];
  }
  // The name bytes of the outputs not yet taken (at least one).
  const uint8_t* ByteWindow(size_t& count) {
    if (m_Pos == kRun) Refill();
    count = kRun - m_Pos;
    return m_Bytes + m_Pos;
  }
  void Skip(size_t count) { m_Pos += count; }

 private:
  static constexpr size_t kRun = MersenneTwister::kStateSize;
  void Refill() {
    m_Random.Fill(m_Outputs, kRun);
    // x mod 255 by its bytes' sum, as 256 is 1 mod 255: a loop that
    // vectorises.
    for (size_t i = 0; i < kRun; ++i) {
      const uint32_t x = m_Outputs[i];
      uint32_t sum = (x & 0xFF) + ((x >> 8) & 0xFF) + ((x >> 16) & 0xFF) + (x >> 24);
      sum = (sum & 0xFF) + (sum >> 8);
      m_Bytes[i] = static_cast<uint8_t>(sum >= 255 ? sum - 255 : sum);
    }
    m_Pos = 0;
  }

  MersenneTwister m_Random;
  uint32_t m_Outputs[kRun];
  uint8_t m_Bytes[kRun];
  size_t m_Pos = kRun;
};

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Whether an ASCII text holds a capital letter, eight bytes at a time: a
// byte below 0x80 plus 0x3F reaches 0x80 from "A" on, plus 0x25 from past
// "Z" on, never carrying into the next byte.
bool HasCapitals(const char* text, size_t size) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    if ((word + (0x80 - 'A') * kOnes) & ~(word + (0x80 - 'Z' - 1) * kOnes) & (kOnes << 7)) return true;
  }
  for (; i < size; ++i) {
    if (static_cast<unsigned char>(text[i] - 'A') < 26) return true;
  }
  return false;
}

// A name that is its own normalised form needs no key of its own: an
// ASCII name without capitals is one.
bool IsNormalised(std::string_view name, char* folded) {
  if (platform::os::IsAsciiBytes(name.data(), name.size())) {
    if (!HasCapitals(name.data(), name.size())) return true;
    NormaliseArchiveName(name.data(), name.size(), folded);
    return false;
  }
  NormaliseArchiveName(name.data(), name.size(), folded);
  return std::memcmp(folded, name.data(), name.size()) == 0;
}

}  // namespace

CArchiveFile::CArchiveFile(uint16_t archiveKey) : m_Key(archiveKey) {}

CArchiveFile::~CArchiveFile() { Close(); }

void CArchiveFile::Close() {
  if (m_File >= 0) ::close(m_File);
  m_File = -1;
  m_Header = ArchiveHeader();
  m_Index.Clear();
  m_Order.clear();
  m_OrderStale = false;
  m_Entries.clear();
  m_AddedNames.clear();
  std::string().swap(m_Names);
  m_Path.clear();
  m_FileSize = 0;
  m_Serial = 0;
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
  static std::atomic<uint64_t> s_Serials{0};
  m_Serial = ++s_Serials;
  if (keepOpen) {
    m_File = fd;
  } else {
    ::close(fd);
  }
  return true;
}

bool CArchiveFile::DecodeDirectory(int fd, uint64_t fileSize) {
  // Both on the heap: together they are larger than a worker's stack
  // should give.
  auto reader = std::make_unique<DirectoryReader>(fd, kArchiveHeaderSize, fileSize);
  auto key = std::make_unique<KeyStream>(m_Key);
  // Where each accepted entry's name lies in m_Names, and its record.
  struct Accepted {
    size_t at;
    size_t size;
    ArchiveEntryRecord record;
  };
  std::vector<Accepted> accepted;
  accepted.reserve(m_Header.entryCount);
  // The names usually fill the directory up to the data area.
  if (m_Header.dataOffset > kArchiveHeaderSize) {
    const uint64_t span = m_Header.dataOffset - kArchiveHeaderSize;
    m_Names.reserve(static_cast<size_t>(span < (uint64_t{1} << 24) ? span : (uint64_t{1} << 24)));
  }
  char name[kArchiveNameLimit + 1];
  for (uint32_t n = 0; n < m_Header.entryCount; ++n) {
    size_t length = 0;
    bool tooLong = false;
    // A window of stored bytes against one of name bytes at a time, up to
    // the byte that decodes to 0.
    for (bool ended = false; !ended;) {
      size_t stored = 0;
      size_t keys = 0;
      const uint8_t* in = reader->Window(stored);
      if (!in) return false;
      const uint8_t* out = key->ByteWindow(keys);
      const size_t count = stored < keys ? stored : keys;
      size_t i = 0;
      // Eight name bytes at a time while none of them ends the name and
      // they fit under the limit; the byte loop takes the rest.
      for (; i + 8 <= count && length + 8 <= kArchiveNameLimit; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, in + i, 8);
        std::memcpy(&b, out + i, 8);
        const uint64_t x = a ^ b;
        if ((x - kOnes) & ~x & (kOnes << 7)) break;  // a zero byte among them
        std::memcpy(name + length, &x, 8);
        length += 8;
      }
      for (; i < count; ++i) {
        const uint8_t b = in[i] ^ out[i];
        if (b == 0) {
          ended = true;
          break;
        }
        if (length < kArchiveNameLimit) {
          name[length++] = static_cast<char>(b);
        } else {
          tooLong = true;
        }
      }
      const size_t taken = i + (ended ? 1 : 0);
      reader->Skip(taken);
      key->Skip(taken);
    }
    name[length] = '\0';
    uint8_t raw[kArchiveRecordSize];
    if (!reader->Bytes(raw, sizeof raw)) return false;
    ArchiveEntryRecord record;
    record.reserved = Le32(raw + 12) ^ key->Next();
    record.flags = raw[16] ^ key->NextByte();
    record.dataOffset = Le32(raw + 8) ^ key->Next();
    key->Next();
    record.fullSize = Le32(raw) ^ key->Next();
    record.storedSize = Le32(raw + 4) ^ key->Next();
    const std::string_view text(name, length);
    if (tooLong) {
      GetStdUtils().Report("CArchiveFile::Open - Name Too Long", name);
      continue;
    }
    // Names are looked up below the resource roots: none may leave them.
    if (!IsSafeArchiveName(text)) {
      GetStdUtils().Report("CArchiveFile::Open - Unsafe Name, Ignored", name);
      continue;
    }
    if (!EntryFits(record, fileSize)) {
      GetStdUtils().Report("CArchiveFile::Open - Damaged Entry", name);
      continue;
    }
    accepted.push_back(Accepted{m_Names.size(), length, record});
    m_Names.append(name, length + 1);
  }
  // The keys of names that are not normalised already go after the names;
  // then no text moves any more and the entries can point into it.
  std::vector<size_t> keyAt(accepted.size());
  std::string folded;
  for (size_t i = 0; i < accepted.size(); ++i) {
    const std::string_view text(m_Names.data() + accepted[i].at, accepted[i].size);
    folded.resize(text.size());
    if (IsNormalised(text, folded.data())) {
      keyAt[i] = accepted[i].at;
    } else {
      keyAt[i] = m_Names.size();
      m_Names += folded;
    }
  }
  m_Index.Reserve(accepted.size());
  m_Order.reserve(accepted.size());
  for (size_t i = 0; i < accepted.size(); ++i) {
    const Accepted& a = accepted[i];
    Enter(std::string_view(m_Names.data() + a.at, a.size), std::string_view(m_Names.data() + keyAt[i], a.size),
          a.record, (a.record.flags & kArchiveCompressed) != 0, (a.record.flags & kArchiveScrambled) != 0);
  }
  return true;
}

bool CArchiveFile::Enter(std::string_view name, std::string_view key, const ArchiveEntryRecord& record,
                         bool compressed, bool scrambled) {
  const uint64_t hash = ArchiveKeyHash(key);
  if (m_Index.Find(key, hash)) return false;
  CArchiveEntry& entry = m_Entries.emplace_back(this, name, key, record, compressed, scrambled);
  m_Index.Add(&entry, hash);
  m_Order.push_back(&entry);
  m_OrderStale = true;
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
  // The name with its NUL, then its key.
  std::string& texts = m_AddedNames.emplace_back(name);
  texts += '\0';
  texts += NormaliseArchiveName(std::string(name));
  const std::string_view stored(texts);
  if (!Enter(stored.substr(0, name.size()), stored.substr(name.size() + 1), record, compressed, scrambled)) m_AddedNames.pop_back();
  return 0;
}

size_t CArchiveFile::LoadedEntries() const {
  size_t n = 0;
  for (const CArchiveEntry& e : m_Entries) n += e.IsLoaded() ? 1 : 0;
  return n;
}

size_t CArchiveFile::ReadAt(int fd, uint64_t offset, uint8_t* out, size_t count) const {
  return ReadArchiveBytes(fd, offset, out, count);
}

bool CArchiveFile::Extract(uint8_t* destination, const CArchiveEntry* entry) {
  if (!destination || !entry) return false;
  const CArchiveInflater::Lease inflater;
  return Decode(entry, destination, *inflater) != nullptr;
}

bool CArchiveFile::DecodesHere(const CArchiveEntry* entry) const {
  return entry && m_File >= 0 && entry->IsCompressed() && CArchiveInflater::FitsHere(entry->Record().fullSize);
}

uint8_t* CArchiveFile::ExtractWith(const CArchiveEntry* entry, ArchiveBlockMaker maker, size_t* outBlockSize) {
  const CArchiveInflater::Lease inflater;
  const uint8_t* bytes = Decode(entry, nullptr, *inflater);
  size_t size = 0;
  uint8_t* block = maker(bytes, entry->Record().fullSize, &size);
  if (block && outBlockSize) *outBlockSize = size;
  return block;
}

const uint8_t* CArchiveFile::Decode(const CArchiveEntry* entry, uint8_t* destination, CArchiveInflater& inflater) {
  const ArchiveEntryRecord& record = entry->Record();
  const size_t full = record.fullSize;
  // Without a destination (a small compressed entry only) the bytes go to
  // the inflater's room, and so do the zeros of a failed decode.
  const bool here = destination == nullptr;
  if (here) destination = inflater.Room(full);
  int fd = m_File;
  bool reopened = false;
  if (fd < 0) {
    if (m_Path.empty()) return nullptr;
    fd = ::open(platform::os::HostPath(m_Path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      GetStdUtils().Report("CArchiveFile::Extract - Cannot Open", m_Path.c_str());
      std::memset(destination, 0, full);
      return destination;
    }
    reopened = true;
  }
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
    // An archive reopened for this entry alone has no serial: no window.
    size_t got = 0;
    const uint8_t* data = inflater.ReadStored(fd, reopened ? 0 : m_Serial, m_FileSize, offset, stored, &got);
    if (got < stored) shortRead();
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
        // destination; any other is unscrambled into the input room first
        // (in place when the bytes were read there).
        uint8_t* out = (!entry->IsCompressed() && payloadSize == full) ? destination : inflater.Input(stored);
        if (UnscrambleArchiveBlock(data, got, out, m_Key) != 0) {
          GetStdUtils().Report("UnscrambleArchiveBlock - Checksum Mismatch", entry->Name().c_str());
        }
        payload = out == destination ? nullptr : out;
      }
    }
    if (!decoded) {
      std::memset(destination, 0, full);
    } else if (entry->IsCompressed()) {
      if (here) {
        inflater.InflateHere(full, payload, payloadSize, entry->Name().c_str());
      } else {
        inflater.Inflate(destination, full, payload, payloadSize, entry->Name().c_str());
      }
    } else if (payload) {
      const size_t n = payloadSize < full ? payloadSize : full;
      std::memcpy(destination, payload, n);
      std::memset(destination + n, 0, full - n);
    }
    inflater.TrimInput();
  }
  if (reopened) ::close(fd);
  return destination;
}
