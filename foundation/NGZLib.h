#pragma once
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/os/AtomicFile.h"

// zlib deflate and inflate streams that take bytes in pieces and send their
// output to a file or to a growing heap block. Open with the class's
// OpenFile (or OpenMemory), then any number of Write calls, then Finish,
// then Close.
class CNGZLibBase {
 public:
  // The work buffer size of every stream the engine makes.
  static constexpr size_t kWorkSize = 4096;
  static constexpr size_t kDefaultGrowStep = 4096;

  explicit CNGZLibBase(size_t workSize);
  virtual ~CNGZLibBase();
  CNGZLibBase(const CNGZLibBase&) = delete;
  CNGZLibBase& operator=(const CNGZLibBase&) = delete;

  virtual int64_t Finish() = 0;
  virtual int Close() { return 0; }

  // Whether the sink exists: the file, or the memory block.
  bool IsOpen() const { return m_SinkKind == kFileSink ? m_File != nullptr : m_Block != nullptr; }
  // The block of a memory stream, valid until the stream is closed.
  void* GetData() const { return m_Block; }
  size_t GetCapacity() const { return m_Capacity; }

 protected:
  static constexpr int kFileSink = 0;
  static constexpr int kMemorySink = 1;

  // Points zlib's output at the work buffer (file) or at the free part of
  // the block (memory).
  void ResetWindow();
  // Makes output room when zlib has none left: a full work buffer goes to
  // the file, a full block grows by whole grow steps. False on a short write
  // or a failed reallocation.
  bool MakeRoom();
  // Hands the filled part of the work buffer to the file, or records how
  // far zlib wrote into the block.
  bool FlushWindow();
  bool WriteToFile(const void* bytes, size_t count);
  // Memory: how far zlib has written into the block.
  void NoteBlockPosition();

  z_stream m_Stream{};
  FILE* m_File = nullptr;
  uint8_t* m_Block = nullptr;
  size_t m_Position = 0;
  size_t m_Capacity = 0;
  uint8_t* m_Work = nullptr;
  size_t m_WorkSize = 0;
  int m_SinkKind = kFileSink;
  size_t m_GrowStep = kDefaultGrowStep;
};

// Deflates into a file (the replay recorder's files), which is replaced
// whole when the stream is finished and closed, through
// platform::os::AtomicFile.
class CNGZLibCompressor : public CNGZLibBase {
 public:
  CNGZLibCompressor() : CNGZLibBase(kWorkSize) {}
  ~CNGZLibCompressor() override;

  // 0 ok, 1 zlib initialisation failed, 3 the file cannot be created.
  // Closes an open stream first.
  int OpenFile(const char* path, int level);
  // Deflates without flushing; the number of bytes zlib took, -1 without a
  // sink or on a short file write.
  int64_t Write(const void* bytes, size_t count);
  // Writes the bytes to the file at once, outside the zlib stream; output
  // zlib still holds reaches the file later. count, or -1.
  int64_t WriteRaw(const void* bytes, size_t count);
  // Ends the zlib stream and writes all pending output: 0, or -1.
  int64_t Finish() override;
  // 0 when not open. Else, after a successful Finish, replaces the file
  // (the bytes went to a temporary file beside it until now): 0, or -1 when
  // it could not. Without one the old file stays as it was: -1.
  int Close() override;

 private:
  platform::os::AtomicFile m_Target;
  bool m_Finished = false;
  int m_Level = -1;
};

// Inflates into a file (the replay player's scratch file) or into a memory
// block (compressed archive entries).
class CNGZLibDecompressor : public CNGZLibBase {
 public:
  CNGZLibDecompressor() : CNGZLibBase(kWorkSize) {}
  ~CNGZLibDecompressor() override;

  // 0 ok, 1 zlib initialisation failed, 3 the file cannot be created.
  int OpenFile(const char* path);
  // A block of the expected size that grows by that size (by the default
  // step when it is 0); null when zlib or the allocation fails.
  void* OpenMemory(size_t expected);
  // Inflates until the input is used up or the stream ends: the bytes
  // taken, -1 without a sink, 0 on a zlib error.
  int64_t Write(const void* bytes, size_t count);
  // Drains inflate. Memory: the total size (the block trimmed to it), or -2
  // when the trim fails. File: 0. -1 without a sink or on a short write.
  int64_t Finish() override;
  // 0 when not open; else frees the block or closes the file.
  int Close() override;

  // The most bytes the stream may inflate to (0, the default: no limit);
  // more output counts as damaged input. Set before writing.
  void SetOutputLimit(size_t limit) { m_Limit = limit; }

  // Whether inflate reached the end of the zlib stream.
  bool IsStreamEnded() const { return m_Ended; }
  // Whether inflate reported damaged input since the stream was opened.
  bool HasError() const { return m_Error; }

 private:
  bool OverLimit();

  bool m_Ended = false;
  bool m_Error = false;
  size_t m_Limit = 0;
};
