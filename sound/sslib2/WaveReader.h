#pragma once
#include <string>

#include "platform/sound/SoundTypes.h"

namespace sslib2 {

// A source of 16-bit PCM: a format, a length, sequential reads, seeking by
// sample, an end flag, loop points with a loop count, and text comments.
class CWaveReader {
 public:
  // Sounds longer than this many samples (3 s at 44100 Hz) count as long.
  static constexpr unsigned kLongSamples = 132300;

  virtual ~CWaveReader() = default;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  // Reads up to `bytes` of PCM. True also when the end came first (then
  // fewer bytes were read and the end flag is set).
  virtual bool Read(void* buffer, unsigned bytes, unsigned* bytesRead) = 0;
  virtual bool Seek(unsigned sample) = 0;
  virtual unsigned Tell() = 0;
  virtual bool IsEnd() = 0;
  virtual void GetFormat(platform::sound::WaveFormat& out) = 0;
  virtual unsigned GetTotalSamples() = 0;
  virtual unsigned GetLoopStart() = 0;
  virtual void SetLoopStart(unsigned sample) = 0;
  virtual unsigned GetLoopEnd() = 0;
  virtual void SetLoopEnd(unsigned sample) = 0;
  // -1 loops for ever, 0 plays once, n > 0 jumps back n times.
  virtual int GetLoopCount() = 0;
  virtual void SetLoopCount(int count) = 0;
  virtual bool IsLong() = 0;
  // A standard comment by number: 1 title, 2 artist, 3 album, 4 comment,
  // 5 genre, 6 date; code page 932 text, empty when absent.
  virtual void GetComment(int id, std::string& out) = 0;
};

}  // namespace sslib2
