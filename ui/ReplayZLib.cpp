/*
 * Streams bytes through zlib into a file, using a 4096-byte window in each object. The order is
 * OpenFile, Write as often as needed, Finish, then Close. An open m_File also marks the zlib state
 * as live, so the other calls check it first. The deflater collects output until its window is
 * full and relies on Finish for the rest, while the inflater writes each piece as it is produced.
 */
#include "ui/ReplayZLib.h"

#include "platform/os/HostPath.h"

// ---- CReplayDeflater ----

int CReplayDeflater::OpenFile(const char* path, int level) {
  Close();
  m_Z = z_stream{};
  if (deflateInit(&m_Z, level) != Z_OK) return 1;
  m_File = path ? std::fopen(platform::os::HostPath(path).c_str(), "wb") : nullptr;
  if (!m_File) {
    // Close skips its work while m_File is null, so zlib's memory has to be released here.
    deflateEnd(&m_Z);
    return 3;
  }
  m_Z.next_out = m_Buffer;
  m_Z.avail_out = sizeof m_Buffer;
  return 0;
}

// Runs deflate, handing every full window to the file. Stops when the
// input is used up (or, with `untilEnd`, at the end of the stream).
bool CReplayDeflater::Drain(int flush, bool untilEnd) {
  for (;;) {
    if (m_Z.avail_out == 0) {
      if (std::fwrite(m_Buffer, 1, sizeof m_Buffer, m_File) != sizeof m_Buffer) return false;
      m_Z.next_out = m_Buffer;
      m_Z.avail_out = sizeof m_Buffer;
    }
    const int r = deflate(&m_Z, flush);
    if (untilEnd) {
      if (r == Z_STREAM_END) return true;
      if (r != Z_OK && r != Z_BUF_ERROR) return false;
    } else {
      // Z_BUF_ERROR only means that no progress was possible, and the stream can go on.
      if (r != Z_OK && r != Z_BUF_ERROR) return false;
      // A full window may mean deflate still holds output, so the loop goes round again even with
      // no input left.
      if (m_Z.avail_in == 0 && m_Z.avail_out != 0) return true;
    }
  }
}

int CReplayDeflater::Write(const void* bytes, size_t count) {
  if (!m_File) return -1;
  m_Z.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
  m_Z.avail_in = static_cast<uInt>(count);
  if (!Drain(Z_NO_FLUSH, false)) return -1;
  return static_cast<int>(count - m_Z.avail_in);
}

int CReplayDeflater::Finish() {
  if (!m_File) return -1;
  m_Z.next_in = nullptr;
  m_Z.avail_in = 0;
  if (!Drain(Z_FINISH, true)) return -1;
  // With avail_out at 4000 there are 96 bytes left to write; at 0 the whole window is still
  // waiting.
  const size_t filled = sizeof m_Buffer - m_Z.avail_out;
  if (filled && std::fwrite(m_Buffer, 1, filled, m_File) != filled) return -1;
  m_Z.next_out = m_Buffer;
  m_Z.avail_out = sizeof m_Buffer;
  return 0;
}

int CReplayDeflater::Close() {
  if (!m_File) return 0;
  deflateEnd(&m_Z);
  const int r = std::fclose(m_File);
  m_File = nullptr;
  return r;
}

// ---- CReplayInflater ----

int CReplayInflater::OpenFile(const char* path) {
  Close();
  m_Z = z_stream{};
  m_Total = 0;
  m_Ended = false;
  m_Failed = false;
  if (inflateInit(&m_Z) != Z_OK) return 1;
  m_File = path ? std::fopen(platform::os::HostPath(path).c_str(), "wb") : nullptr;
  if (!m_File) {
    inflateEnd(&m_Z);
    return 3;
  }
  return 0;
}

// Inflates until the input is used up, the stream ends or breaks; each
// window of output goes to the file at once.
void CReplayInflater::Run() {
  // Input after the stream's end is not consumed: if it ends 60 bytes into a Write of 100, that
  // call returns 60 and the next returns 0.
  while (!m_Ended && !m_Failed) {
    m_Z.next_out = m_Buffer;
    m_Z.avail_out = sizeof m_Buffer;
    const int r = inflate(&m_Z, Z_NO_FLUSH);
    const size_t produced = sizeof m_Buffer - m_Z.avail_out;
    if (produced) {
      m_Total += produced;
      // Checked before writing, so the file never exceeds the limit: with 5000, a first full
      // window of 4096 is written and a second is refused.
      if (m_Limit && m_Total > m_Limit) {
        m_Failed = true;
        return;
      }
      if (std::fwrite(m_Buffer, 1, produced, m_File) != produced) {
        m_Failed = true;
        return;
      }
    }
    if (r == Z_STREAM_END) {
      m_Ended = true;
    } else if (r == Z_BUF_ERROR) {
      return;  // needs more input
    } else if (r != Z_OK) {
      m_Failed = true;
    } else if (m_Z.avail_in == 0 && m_Z.avail_out != 0) {
      return;
    }
  }
}

int CReplayInflater::Write(const void* bytes, size_t count) {
  if (!m_File) return -1;
  m_Z.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
  m_Z.avail_in = static_cast<uInt>(count);
  Run();
  if (m_Failed) return 0;
  return static_cast<int>(count - m_Z.avail_in);
}

// A stream cut short also gives 0 here; only Ended() tells whether it was complete.
int CReplayInflater::Finish() {
  if (!m_File) return -1;
  m_Z.next_in = nullptr;
  m_Z.avail_in = 0;
  Run();
  return m_Failed ? -1 : 0;
}

// Ended() and Failed() keep their answers after closing, until the next OpenFile.
int CReplayInflater::Close() {
  if (!m_File) return 0;
  inflateEnd(&m_Z);
  const int r = std::fclose(m_File);
  m_File = nullptr;
  return r;
}
