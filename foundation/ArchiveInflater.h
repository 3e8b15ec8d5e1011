#pragma once
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What decoding archive entries needs besides the archive: one inflate
// stream, reset for every entry, and the buffers for stored bytes and
// small outputs. Each thread has its own (Lease), so that entries of
// one archive may be decoded on several threads at once, the archive itself
// being only read.
// Reads up to `count` bytes at `offset` of the open file `fd`, going on
// after interrupted and partial reads; the number read.
size_t ReadArchiveBytes(int fd, uint64_t offset, uint8_t* out, size_t count);

class CArchiveInflater {
 public:
  CArchiveInflater() = default;
  ~CArchiveInflater();
  CArchiveInflater(const CArchiveInflater&) = delete;
  CArchiveInflater& operator=(const CArchiveInflater&) = delete;

  // The calling thread's inflater for as long as the object lives; once the
  // thread's own has ended (while the thread ends) a new one of its own.
  class Lease {
   public:
    Lease();
    CArchiveInflater& operator*() const { return *m_pInflater; }
    CArchiveInflater* operator->() const { return m_pInflater; }

   private:
    std::unique_ptr<CArchiveInflater> m_Own;
    CArchiveInflater* m_pInflater;
  };

  // Room for `size` stored bytes, kept from one entry to the next.
  uint8_t* Input(size_t size);
  // The `count` stored bytes at `offset` of an archive's kept file `fd`
  // (`serial` names the open archive, 0 none; `fileSize` is its size when
  // it was opened), with `got` the number the file gave (the rest zero).
  // While this thread's reads of one archive go forward through its file,
  // small entries come from one read of the bytes that follow (a window),
  // one read for many entries; any other read is exactly the entry's.
  // Valid until the next use of the inflater; never to be written.
  const uint8_t* ReadStored(int fd, uint64_t serial, uint64_t fileSize, uint64_t offset, size_t count, size_t* got);
  // Lets go of a large input buffer once an entry is done with it.
  void TrimInput();
  // Inflates the zlib stream `payload` (size bytes) into exactly `full`
  // bytes of `destination`; bytes the stream cannot give are zero. A stream
  // that is damaged, ends early or goes on past `full` bytes is reported
  // with `name`.
  void Inflate(uint8_t* destination, size_t full, const uint8_t* payload, size_t size, const char* name);
  // Whether an entry of `full` bytes is small enough for InflateHere.
  static bool FitsHere(size_t full);
  // The inflater's own output room for an entry of `full` bytes
  // (FitsHere(full)), where InflateHere puts them.
  uint8_t* Room(size_t full);
  // Inflate into the inflater's own output room (FitsHere(full)): the
  // `full` bytes, valid until its next use, so that a caller can size its
  // block from them before making it.
  const uint8_t* InflateHere(size_t full, const uint8_t* payload, size_t size, const char* name);

 private:
  bool Ready();

  z_stream m_Stream{};
  bool m_Ready = false;
  std::vector<uint8_t> m_Input;
  std::vector<uint8_t> m_Output;
  // The window: file bytes [m_WindowStart, + m_WindowSize) of the archive
  // m_WindowSerial.
  std::vector<uint8_t> m_Window;
  uint64_t m_WindowSerial = 0;
  uint64_t m_WindowStart = 0;
  size_t m_WindowSize = 0;
  // Where this thread's last read of stored bytes ended, and in which
  // archive.
  uint64_t m_ReadSerial = 0;
  uint64_t m_ReadEnd = 0;
};
