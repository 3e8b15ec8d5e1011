#include "foundation/ArchiveInflater.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/ArchiveFormat.h"
#include "foundation/StdUtils.h"

namespace {

// zlib decodes byte by byte, several times slower, while fewer than its
// longest match (258 bytes) of output room are left. A small entry is
// therefore inflated into a buffer with that much room after it and
// copied, which costs far less; a large one goes straight to its
// destination (only its last 258 bytes take the slow way).
constexpr size_t kSlack = 258 + 6;
constexpr size_t kSmallEntry = 16384;
// Stored bytes beyond this are not kept after their entry.
constexpr size_t kKeptInput = size_t{1} << 20;
// One read of a window takes this many bytes, for entries of up to a
// quarter of it, when the entry begins at most kWindowGap bytes after the
// last one read ended.
constexpr size_t kWindow = 32768;
constexpr size_t kWindowEntry = kWindow / 4;
constexpr uint64_t kWindowGap = 4096;

struct ThreadInflater {
  CArchiveInflater inflater;
  ~ThreadInflater();
};

// Trivially destructible: still readable while the thread's objects end.
thread_local bool t_Ended = false;

ThreadInflater::~ThreadInflater() { t_Ended = true; }

}  // namespace

size_t ReadArchiveBytes(int fd, uint64_t offset, uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

CArchiveInflater::~CArchiveInflater() {
  if (m_Ready) inflateEnd(&m_Stream);
}

CArchiveInflater::Lease::Lease() {
  if (t_Ended) {
    m_Own = std::make_unique<CArchiveInflater>();
    m_pInflater = m_Own.get();
    return;
  }
  thread_local ThreadInflater own;
  m_pInflater = &own.inflater;
}

uint8_t* CArchiveInflater::Input(size_t size) {
  if (m_Input.size() < size) m_Input.resize(size);
  return m_Input.data();
}

const uint8_t* CArchiveInflater::ReadStored(int fd, uint64_t serial, uint64_t fileSize, uint64_t offset,
                                            size_t count, size_t* got) {
  if (serial != 0 && serial == m_WindowSerial && offset >= m_WindowStart &&
      offset - m_WindowStart <= m_WindowSize && count <= m_WindowSize - (offset - m_WindowStart)) {
    m_ReadSerial = serial;
    m_ReadEnd = offset + count;
    *got = count;
    return m_Window.data() + (offset - m_WindowStart);
  }
  const bool forward = serial != 0 && serial == m_ReadSerial && offset >= m_ReadEnd && offset - m_ReadEnd <= kWindowGap;
  m_ReadSerial = serial;
  m_ReadEnd = offset + count;
  if (forward && count <= kWindowEntry && offset < fileSize) {
    // Never past the size the archive had when it was opened.
    const size_t want = fileSize - offset < kWindow ? static_cast<size_t>(fileSize - offset) : kWindow;
    if (m_Window.size() < kWindow) m_Window.resize(kWindow);
    m_WindowSerial = serial;
    m_WindowStart = offset;
    m_WindowSize = ReadArchiveBytes(fd, offset, m_Window.data(), want);
    if (count <= m_WindowSize) {
      *got = count;
      return m_Window.data();
    }
    // The file is shorter now: the entry is read on its own.
  }
  uint8_t* in = Input(count);
  const size_t n = count ? ReadArchiveBytes(fd, offset, in, count) : 0;
  std::memset(in + n, 0, count - n);
  *got = n;
  return in;
}

void CArchiveInflater::TrimInput() {
  if (m_Input.size() > kKeptInput) std::vector<uint8_t>().swap(m_Input);
}

bool CArchiveInflater::Ready() {
  if (m_Ready && inflateReset(&m_Stream) == Z_OK) return true;
  if (m_Ready) inflateEnd(&m_Stream);
  m_Stream = z_stream{};
  // A zlib stream: zlib checks its header and the checksum of its trailer.
  m_Ready = inflateInit(&m_Stream) == Z_OK;
  return m_Ready;
}

bool CArchiveInflater::FitsHere(size_t full) { return full <= kSmallEntry; }

uint8_t* CArchiveInflater::Room(size_t full) {
  if (m_Output.size() < full + kSlack) m_Output.resize(kSmallEntry + kSlack);
  return m_Output.data();
}

const uint8_t* CArchiveInflater::InflateHere(size_t full, const uint8_t* payload, size_t size, const char* name) {
  uint8_t* out = Room(full);
  if (!Ready()) {
    GetStdUtils().Report("CArchiveFile::Extract - Cannot Inflate", name);
    std::memset(out, 0, full);
    return out;
  }
  // Sizes are 32-bit in the directory, so one call takes the whole entry.
  m_Stream.next_in = const_cast<Bytef*>(payload);
  m_Stream.avail_in = static_cast<uInt>(size);
  m_Stream.next_out = out;
  m_Stream.avail_out = static_cast<uInt>(full + kSlack);
  int result = Z_OK;
  while (result == Z_OK && m_Stream.avail_out > 0) result = inflate(&m_Stream, Z_FINISH);
  const size_t produced = static_cast<size_t>(m_Stream.total_out);
  const size_t written = produced < full ? produced : full;
  if (result != Z_STREAM_END || produced != full) GetStdUtils().Report("CNGZLibDecompressor - Damaged Stream", name);
  std::memset(out + written, 0, full - written);
  return out;
}

void CArchiveInflater::Inflate(uint8_t* destination, size_t full, const uint8_t* payload, size_t size,
                               const char* name) {
  if (FitsHere(full)) {
    std::memcpy(destination, InflateHere(full, payload, size, name), full);
    return;
  }
  if (!Ready()) {
    GetStdUtils().Report("CArchiveFile::Extract - Cannot Inflate", name);
    std::memset(destination, 0, full);
    return;
  }
  m_Stream.next_in = const_cast<Bytef*>(payload);
  m_Stream.avail_in = static_cast<uInt>(size);
  m_Stream.next_out = destination;
  m_Stream.avail_out = static_cast<uInt>(full);
  int result = Z_OK;
  while (result == Z_OK && m_Stream.avail_out > 0) result = inflate(&m_Stream, Z_FINISH);
  if (result != Z_STREAM_END && result != Z_DATA_ERROR && m_Stream.avail_out == 0) {
    // Exactly full: whether the stream ends here (its trailer checked)
    // takes one more call. A byte written to the spare means the stream is
    // longer than the entry.
    uint8_t spare[1];
    m_Stream.next_out = spare;
    m_Stream.avail_out = 1;
    result = inflate(&m_Stream, Z_FINISH);
  }
  const size_t produced = static_cast<size_t>(m_Stream.total_out);
  const size_t written = produced < full ? produced : full;
  const bool whole = result == Z_STREAM_END && produced == full;
  if (!whole) GetStdUtils().Report("CNGZLibDecompressor - Damaged Stream", name);
  std::memset(destination + written, 0, full - written);
}
