#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <zlib.h>

// zlib streams (deflate / inflate, zlib format, 15-bit window) between
// memory and a file, as the replay recorder and player use them. They
// carry the names of the foundation's compressed-stream operations so the
// replay code can move onto those classes unchanged once they exist.

// Deflates what is written into a file.
class CReplayDeflater {
 public:
  CReplayDeflater() = default;
  ~CReplayDeflater() { Close(); }
  CReplayDeflater(const CReplayDeflater&) = delete;
  CReplayDeflater& operator=(const CReplayDeflater&) = delete;

  // 0 ok, 1 zlib could not start, 3 the file cannot be created. An open
  // stream is closed (unfinished) first.
  int OpenFile(const char* path, int level);
  bool IsOpen() const { return m_File != nullptr; }
  // Bytes taken, or -1 without a file or on a short file write.
  int Write(const void* bytes, size_t count);
  // Ends the zlib stream and writes everything still held; 0 or -1.
  int Finish();
  // Releases zlib and closes the file; 0, or the close result.
  int Close();

 private:
  bool Drain(int flush, bool untilEnd);
  z_stream m_Z{};
  FILE* m_File = nullptr;
  uint8_t m_Buffer[4096];
};

// Inflates what is written into a file, refusing more output than a limit.
class CReplayInflater {
 public:
  // `outputLimit`: the most bytes the stream may inflate to (0: no limit).
  explicit CReplayInflater(size_t outputLimit = 0) : m_Limit(outputLimit) {}
  ~CReplayInflater() { Close(); }
  CReplayInflater(const CReplayInflater&) = delete;
  CReplayInflater& operator=(const CReplayInflater&) = delete;

  int OpenFile(const char* path);
  bool IsOpen() const { return m_File != nullptr; }
  // Bytes taken, -1 without a file, 0 on a zlib error.
  int Write(const void* bytes, size_t count);
  // Lets inflate hand out what it still holds; 0 or -1.
  int Finish();
  int Close();

  // Whether the zlib stream reached its proper end, and whether it was
  // found broken (bad data, over the limit, a short file write).
  bool Ended() const { return m_Ended; }
  bool Failed() const { return m_Failed; }

 private:
  void Run();
  z_stream m_Z{};
  FILE* m_File = nullptr;
  size_t m_Limit;
  size_t m_Total = 0;
  bool m_Ended = false;
  bool m_Failed = false;
  uint8_t m_Buffer[4096];
};
