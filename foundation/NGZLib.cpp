/*
 * Compresses into a file and decompresses into a file or a growing memory block through zlib. Both
 * directions share one output window: MakeRoom, called before each zlib step, empties the work
 * buffer into the file or enlarges the block once the window is full, and ResetWindow aims zlib at
 * the free space. A stream is opened, fed by Write, completed by Finish and released by Close,
 * which the opening calls and destructors also run.
 */
#include "foundation/NGZLib.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/os/HostPath.h"

namespace {

// zlib counts in 32-bit units; bigger inputs go in pieces.
constexpr size_t kMostPerCall = 1u << 30;

FILE* CreateBinary(const char* path) {
  if (!path) return nullptr;
  return std::fopen(platform::os::HostPath(path).c_str(), "wb");
}

}  // namespace

// A size of 0 falls back to kWorkSize, since an empty window would leave zlib no room to write a
// file.
CNGZLibBase::CNGZLibBase(size_t workSize) : m_WorkSize(workSize ? workSize : kWorkSize) {
  m_Work = new uint8_t[m_WorkSize];
}

CNGZLibBase::~CNGZLibBase() { delete[] m_Work; }

void CNGZLibBase::ResetWindow() {
  if (m_SinkKind == kFileSink) {
    m_Stream.next_out = m_Work;
    m_Stream.avail_out = static_cast<uInt>(m_WorkSize);
  } else {
    // zlib writes straight into the block: the same growth as copying from
    // the work buffer, without the copy.
    m_Stream.next_out = m_Block + m_Position;
    const size_t room = m_Capacity - m_Position;
    // avail_out is a 32-bit count on common platforms, so a larger room is offered in slices of
    // UINT_MAX bytes.
    m_Stream.avail_out = static_cast<uInt>(room > UINT_MAX ? UINT_MAX : room);
  }
}

bool CNGZLibBase::WriteToFile(const void* bytes, size_t count) {
  return count == 0 || std::fwrite(bytes, 1, count, m_File) == count;
}

// zlib advances only next_out, so m_Position has to be brought up to date from it before anyone
// relies on it.
void CNGZLibBase::NoteBlockPosition() {
  if (m_SinkKind == kMemorySink) m_Position = static_cast<size_t>(m_Stream.next_out - m_Block);
}

bool CNGZLibBase::FlushWindow() {
  if (m_SinkKind == kMemorySink) {
    m_Position = static_cast<size_t>(m_Stream.next_out - m_Block);
    return true;
  }
  const size_t filled = static_cast<size_t>(m_Stream.next_out - m_Work);
  const bool ok = WriteToFile(m_Work, filled);
  ResetWindow();
  return ok;
}

bool CNGZLibBase::MakeRoom() {
  if (m_Stream.avail_out != 0) return true;
  if (m_SinkKind == kFileSink) return FlushWindow();
  m_Position = static_cast<size_t>(m_Stream.next_out - m_Block);
  // A position below the capacity means that only a clipped slice ran out; the window then moves
  // on without a realloc.
  if (m_Position >= m_Capacity) {
    const size_t bigger = m_Capacity + m_GrowStep;
    // The sum wrapped round size_t, so the block cannot grow further.
    if (bigger < m_Capacity) return false;
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(m_Block, bigger));
    // After a failed realloc the old block is still valid and stays in m_Block, where Close frees
    // it.
    if (!grown) return false;
    m_Block = grown;
    m_Capacity = bigger;
  }
  // realloc may have moved the block, so next_out has to be set again.
  ResetWindow();
  return true;
}

// ---------------------------------------------------------------------------

CNGZLibCompressor::~CNGZLibCompressor() { Close(); }

int CNGZLibCompressor::OpenFile(const char* path, int level) {
  Close();
  m_Level = level;
  m_Stream = z_stream{};
  if (deflateInit(&m_Stream, level) != Z_OK) return 1;
  if (!path || !m_Target.Open(platform::os::HostPath(path))) {
    deflateEnd(&m_Stream);
    return 3;
  }
  m_File = m_Target.File();
  m_Finished = false;
  m_SinkKind = kFileSink;
  ResetWindow();
  return 0;
}

int64_t CNGZLibCompressor::Write(const void* bytes, size_t count) {
  if (!IsOpen()) return -1;
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  size_t taken = 0;
  while (taken < count) {
    const size_t piece = count - taken < kMostPerCall ? count - taken : kMostPerCall;
    m_Stream.next_in = const_cast<Bytef*>(in + taken);
    m_Stream.avail_in = static_cast<uInt>(piece);
    int r = Z_OK;
    // One deflate call stops when the window is full, so the piece is offered again until its
    // input is used up.
    while (m_Stream.avail_in > 0) {
      if (!MakeRoom()) return -1;
      r = deflate(&m_Stream, Z_NO_FLUSH);
      if (r != Z_OK) break;
    }
    taken += piece - m_Stream.avail_in;
    if (r != Z_OK || m_Stream.avail_in > 0) break;
  }
  m_Stream.avail_in = 0;
  return static_cast<int64_t>(taken);
}

// Bypasses the compressor: the bytes reach the file ahead of compressed output still waiting in
// the work buffer.
int64_t CNGZLibCompressor::WriteRaw(const void* bytes, size_t count) {
  if (!IsOpen()) return -1;
  return WriteToFile(bytes, count) ? static_cast<int64_t>(count) : -1;
}

int64_t CNGZLibCompressor::Finish() {
  if (!IsOpen()) return -1;
  m_Stream.avail_in = 0;
  int r;
  do {
    if (!MakeRoom()) return -1;
    // Z_OK here means the window filled before the end was written; Z_STREAM_END closes the loop.
    r = deflate(&m_Stream, Z_FINISH);
  } while (r == Z_OK);
  // Close commits the target only when this flag is set, so the last flush has to succeed as well.
  m_Finished = r == Z_STREAM_END && FlushWindow();
  return m_Finished ? 0 : -1;
}

int CNGZLibCompressor::Close() {
  if (!IsOpen()) return 0;
  deflateEnd(&m_Stream);
  m_File = nullptr;
  // Only a whole stream replaces the file; an unfinished one leaves it as
  // it was.
  if (!m_Finished) {
    m_Target.Abandon();
    return -1;
  }
  m_Finished = false;
  return m_Target.Commit() == platform::os::AtomicFile::Outcome::Saved ? 0 : -1;
}

// ---------------------------------------------------------------------------

CNGZLibDecompressor::~CNGZLibDecompressor() { Close(); }

int CNGZLibDecompressor::OpenFile(const char* path) {
  Close();
  m_Stream = z_stream{};
  if (inflateInit(&m_Stream) != Z_OK) return 1;
  m_File = CreateBinary(path);
  if (!m_File) {
    inflateEnd(&m_Stream);
    return 3;
  }
  m_SinkKind = kFileSink;
  m_Ended = m_Error = false;
  ResetWindow();
  return 0;
}

void* CNGZLibDecompressor::OpenMemory(size_t expected) {
  Close();
  m_Stream = z_stream{};
  if (inflateInit(&m_Stream) != Z_OK) return nullptr;
  // malloc(0) may return null, which would look like a failure, so at least one byte is requested
  // while the capacity stays 0.
  uint8_t* block = static_cast<uint8_t*>(std::malloc(expected ? expected : 1));
  if (!block) {
    inflateEnd(&m_Stream);
    return nullptr;
  }
  m_SinkKind = kMemorySink;
  m_Block = block;
  m_Position = 0;
  m_Capacity = expected;
  // An expected size of 0 would make a block that never grows.
  m_GrowStep = expected ? expected : kDefaultGrowStep;
  m_Ended = m_Error = false;
  ResetWindow();
  // The pointer holds only until MakeRoom or Finish reallocates the block.
  return m_Block;
}

int64_t CNGZLibDecompressor::Write(const void* bytes, size_t count) {
  if (!IsOpen()) return -1;
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  size_t taken = 0;
  // Input behind the end of the stream is not consumed: 100 bytes whose stream ends after 80
  // return 80.
  while (taken < count && !m_Ended) {
    const size_t piece = count - taken < kMostPerCall ? count - taken : kMostPerCall;
    m_Stream.next_in = const_cast<Bytef*>(in + taken);
    m_Stream.avail_in = static_cast<uInt>(piece);
    while (m_Stream.avail_in > 0) {
      if (!MakeRoom()) return -1;
      const int r = inflate(&m_Stream, Z_NO_FLUSH);
      if (OverLimit()) {
        m_Stream.avail_in = 0;
        NoteBlockPosition();
        return 0;
      }
      if (r == Z_STREAM_END) {
        m_Ended = true;
        break;
      }
      if (r != Z_OK) {
        // Bad data gives 0 with m_Error set; -1 stands for a closed stream or failed output room.
        m_Error = true;
        m_Stream.avail_in = 0;
        NoteBlockPosition();
        return 0;
      }
    }
    taken += piece - m_Stream.avail_in;
  }
  m_Stream.avail_in = 0;
  NoteBlockPosition();
  return static_cast<int64_t>(taken);
}

bool CNGZLibDecompressor::OverLimit() {
  // A limit of 0 means none, and reaching the limit exactly is allowed: with 1000, the 1001st byte
  // sets the error.
  if (m_Limit == 0 || m_Stream.total_out <= m_Limit) return false;
  m_Error = true;
  return true;
}

int64_t CNGZLibDecompressor::Finish() {
  if (!IsOpen()) return -1;
  m_Stream.avail_in = 0;
  while (!m_Ended && !m_Error) {
    if (!MakeRoom()) return -1;
    // Without new input this only drains output zlib still holds. Z_BUF_ERROR means nothing is
    // left to give, so a stream cut short leaves m_Ended false without setting m_Error.
    const int r = inflate(&m_Stream, Z_NO_FLUSH);
    if (OverLimit()) break;
    if (r == Z_STREAM_END) m_Ended = true;
    if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) m_Error = true;
    if (r != Z_OK) break;
  }
  if (m_SinkKind == kFileSink) return FlushWindow() ? 0 : -1;
  // For a memory sink this only records the final m_Position, which the trim below needs.
  FlushWindow();
  // The trimmed block; an empty result is a valid empty block.
  uint8_t* trimmed = static_cast<uint8_t*>(std::realloc(m_Block, m_Position ? m_Position : 1));
  if (!trimmed) return -2;
  m_Block = trimmed;
  m_Capacity = m_Position;
  ResetWindow();
  return static_cast<int64_t>(m_Position);
}

int CNGZLibDecompressor::Close() {
  if (!IsOpen()) return 0;
  inflateEnd(&m_Stream);
  int r = 0;
  if (m_SinkKind == kMemorySink) {
    std::free(m_Block);
    m_Block = nullptr;
    m_Position = m_Capacity = 0;
  } else {
    // fclose writes out what stdio still buffers, so a write failure may first show in this
    // result.
    r = std::fclose(m_File);
    m_File = nullptr;
  }
  // A later file stream starts from the file sink.
  m_SinkKind = kFileSink;
  return r;
}
