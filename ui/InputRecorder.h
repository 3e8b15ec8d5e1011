#pragma once
#include <cstdint>
#include <string>

#include "ui/InputRecordFileHeader.h"
#include "ui/InputState.h"
#include "foundation/NGZLib.h"

// Writes an input record: the header, then one 32-byte frame record per
// call, all through a zlib stream into the file.
class CInputRecorder {
 public:
  static constexpr size_t kFrameRecordSize = 32;

  CInputRecorder() = default;
  ~CInputRecorder() { End(); }
  CInputRecorder(const CInputRecorder&) = delete;
  CInputRecorder& operator=(const CInputRecorder&) = delete;

  // Finishes a recording that is open, then starts the file at `path` (an
  // engine path) with the header. Fill the header's tables before. False
  // when the file cannot be created; the frames then go nowhere.
  bool Begin(const char* path, const std::string& name1, const std::string& name2, int32_t value1, int32_t value2);
  // Appends the state's frame record while a recording is open.
  void WriteFrame(const CInputState& state);
  // Finishes the zlib stream and closes the file, when open.
  void End();
  bool IsRecording() const { return m_Stream.IsOpen(); }

  // Encodes one frame: x, y, mouse dx, mouse dy (32-bit little-endian), then
  // the sixteen button bytes.
  static void EncodeFrame(const CInputState& state, uint8_t (&out)[kFrameRecordSize]);

  CInputRecordFileHeader m_Header;

 private:
  CNGZLibCompressor m_Stream;
};
