/*
 * Stores the header field by field in a fixed byte order. Write builds the whole block in memory
 * and hands it to the compressor in one call; Read walks the same sequence over inflated data
 * through HeaderReader. The fields carry no tags, so a change to one sequence needs the same
 * change in the other. A Read that fails midway leaves the fields it had already filled.
 */
#include "ui/InputRecordFileHeader.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/AppVersion.h"
#include "foundation/NGZLib.h"

// The numbers of the program's version record.
int32_t ReplayProgramRevision() { return ProgramVersion().GetRevision(); }
int32_t ReplayProgramBuild() { return ProgramVersion().GetBuild(); }

namespace {

constexpr char kMagic[4] = {'K', 'S', 'R', '_'};
constexpr char kTrailer[3] = {'E', 'O', 'H'};

// Little-endian reads from the inflated header, each failing on a short file.
class HeaderReader {
 public:
  // Measures the bytes from the current position to the end, then goes back. If either position
  // cannot be found, left_ stays 0 and every read of at least one byte fails.
  explicit HeaderReader(FILE* f) : f_(f) {
    const long here = std::ftell(f_);
    if (here >= 0 && std::fseek(f_, 0, SEEK_END) == 0) {
      const long end = std::ftell(f_);
      std::fseek(f_, here, SEEK_SET);
      left_ = end > here ? static_cast<uint64_t>(end - here) : 0;
    }
  }
  // All the other reads come through here, so left_ is the one bound to keep right. It drops only
  // after a full read.
  bool Bytes(void* out, size_t n) {
    if (n > left_) return false;
    if (n && std::fread(out, 1, n, f_) != n) return false;
    left_ -= n;
    return true;
  }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool I32(int32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    // Bytes 78 56 34 12 give 0x12345678. The shifts work on unsigned values so that a high top
    // byte does not shift into a sign bit.
    v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                             (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
  }
  // A length and that many bytes; the text ends at the first NUL byte. A
  // length past the end of the file fails before anything is allocated.
  // `keepWhenEmpty`: a length of 0 leaves `out` as it was.
  bool Text(std::string& out, bool keepWhenEmpty) {
    int32_t n = 0;
    if (!I32(n)) return false;
    // A negative length becomes a huge one: -1 turns into 4294967295, which the test against left_
    // refuses in any shorter file.
    const uint32_t len = static_cast<uint32_t>(n);
    if (len > left_) return false;
    if (len == 0) {
      if (!keepWhenEmpty) out.clear();
      return true;
    }
    std::vector<char> buf(len);
    if (!Bytes(buf.data(), len)) return false;
    // The buffer has no terminator of its own, so the search for a NUL is bounded by len. The file
    // still moves past all len bytes.
    out.assign(buf.data(), strnlen(buf.data(), len));
    return true;
  }

 private:
  FILE* f_;
  uint64_t left_ = 0;
};

void PutI32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutText(std::vector<uint8_t>& out, const std::string& s) {
  // The length counts bytes and no terminator is stored: "abc" takes 4 + 3 = 7 bytes.
  PutI32(out, static_cast<int32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

CRecordTime LocalTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&t, &lt);
  // Taken from the same clock reading as the seconds, so the two parts of the time agree.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  CRecordTime r;
  // The C library counts years from 1900 and months from 0, so 100 and 0 are stored as 2000 and 1.
  r.m_Year = static_cast<uint16_t>(lt.tm_year + 1900);
  r.m_Month = static_cast<uint16_t>(lt.tm_mon + 1);
  r.m_DayOfWeek = static_cast<uint16_t>(lt.tm_wday);
  r.m_Day = static_cast<uint16_t>(lt.tm_mday);
  r.m_Hour = static_cast<uint16_t>(lt.tm_hour);
  r.m_Minute = static_cast<uint16_t>(lt.tm_min);
  r.m_Second = static_cast<uint16_t>(lt.tm_sec);
  r.m_Milliseconds = static_cast<uint16_t>(ms);
  return r;
}

}  // namespace

bool CInputRecordFileHeader::Read(FILE* file) {
  if (!file) return false;
  HeaderReader in(file);
  char magic[4];
  if (!in.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return false;
  int32_t version = 0;
  if (!in.I32(version)) return false;
  // Another version still counts as success if three more bytes can be read; the file then stands
  // 11 bytes past the header's start.
  if (version != 0) {
    char skip[3];
    return in.Bytes(skip, 3);
  }
  if (!in.I32(m_Revision) || !in.I32(m_Build) || !in.I32(m_Reserved)) return false;
  if (!in.Text(m_Name1, false) || !in.Text(m_Name2, false)) return false;
  // Read only to get past it: the first integer has no field, the second goes to m_Value.
  int32_t value1 = 0;
  if (!in.I32(value1) || !in.I32(m_Value)) return false;
  uint16_t* time[8] = {&m_Time.m_Year,   &m_Time.m_Month,  &m_Time.m_DayOfWeek, &m_Time.m_Day,
                       &m_Time.m_Hour,   &m_Time.m_Minute, &m_Time.m_Second,    &m_Time.m_Milliseconds};
  for (uint16_t* t : time) {
    if (!in.U16(*t)) return false;
  }
  for (int32_t& v : m_TableA) {
    if (!in.I32(v)) return false;
  }
  for (int32_t& v : m_TableB) {
    if (!in.I32(v)) return false;
  }
  // Unlike the two names, an entry stored with length 0 keeps the text it already had.
  for (std::string& s : m_Strings) {
    if (!in.Text(s, true)) return false;
  }
  // Consumed so that the file stands at the first frame record; the values are not compared.
  char trailer[3];
  return in.Bytes(trailer, 3);
}

bool CInputRecordFileHeader::Write(CNGZLibCompressor* stream, const std::string& name1, const std::string& name2,
                                   int32_t value1, int32_t value2) {
  if (!stream) return false;
  m_Revision = ReplayProgramRevision();
  m_Build = ReplayProgramBuild();
  m_Name1 = name1;
  m_Name2 = name2;
  m_Reserved = 0;
  m_Value = value2;
  m_Time = LocalTimeNow();

  // With every text empty the block comes to 247 bytes; each text adds its own length.
  std::vector<uint8_t> out;
  out.insert(out.end(), kMagic, kMagic + 4);
  PutI32(out, 0);  // version
  PutI32(out, m_Revision);
  PutI32(out, m_Build);
  PutI32(out, m_Reserved);
  PutText(out, name1);
  PutText(out, name2);
  PutI32(out, value1);
  PutI32(out, value2);
  for (uint16_t v : {m_Time.m_Year, m_Time.m_Month, m_Time.m_DayOfWeek, m_Time.m_Day, m_Time.m_Hour,
                     m_Time.m_Minute, m_Time.m_Second, m_Time.m_Milliseconds}) {
    PutU16(out, v);
  }
  for (int32_t v : m_TableA) PutI32(out, v);
  for (int32_t v : m_TableB) PutI32(out, v);
  for (const std::string& s : m_Strings) PutText(out, s);
  out.insert(out.end(), kTrailer, kTrailer + 3);
  stream->Write(out.data(), out.size());
  return true;
}
