#pragma once
#include <cstdio>
#include <string>

#include "ui/InputRecordFileHeader.h"
#include "ui/InputState.h"

// Plays an input record back: Open inflates the whole file into the
// scratch file "temp\_temp.dat" in the program folder and reads the header
// from it; each ReadFrame then hands out the next frame record.
class CInputPlayer {
 public:
  // The most bytes a replay may inflate to (about 35 hours of frames).
  static constexpr size_t kMaxInflatedSize = 64u << 20;

  CInputPlayer() = default;
  ~CInputPlayer() { Close(); }
  CInputPlayer(const CInputPlayer&) = delete;
  CInputPlayer& operator=(const CInputPlayer&) = delete;

  // `path` is an engine path. A file that cannot be read, a broken or
  // truncated zlib stream or a bad header is refused with a log line; the
  // player then stays closed and every ReadFrame leaves its state alone.
  bool Open(const char* path);
  // Fills the state from the next frame record; at the end of the data, or
  // while closed, the state keeps what the caller put there.
  void ReadFrame(CInputState& state);
  void Close();
  bool IsOpen() const { return m_File != nullptr; }

  CInputRecordFileHeader m_Header;

 private:
  FILE* m_File = nullptr;
  std::string m_ScratchPath;
};
