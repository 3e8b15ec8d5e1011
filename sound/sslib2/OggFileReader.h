#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "sound/sslib2/WaveReader.h"

struct OggVorbis_File;

namespace sslib2 {

// Decodes an Ogg Vorbis stream held in memory, with its loop points taken
// from the comment tags ("LOOPSTART=", "LOOPLENGTH=", ...). The memory is
// not owned: whoever opened the reader keeps it alive while it is open.
class COggFileReader : public CWaveReader {
 public:
  COggFileReader();
  ~COggFileReader() override;
  COggFileReader(const COggFileReader&) = delete;
  COggFileReader& operator=(const COggFileReader&) = delete;

  // False when open already, or when the bytes are not a seekable Ogg
  // Vorbis stream. `name` is the sound as log lines name it: a stream cut
  // short (it plays to where it ends) and damaged data (skipped) are said
  // once each.
  bool OpenMemory(const void* data, size_t size, const char* name = nullptr);

  void Close() override;
  bool IsOpen() override;
  bool Read(void* buffer, unsigned bytes, unsigned* bytesRead) override;
  bool Seek(unsigned sample) override;
  unsigned Tell() override;
  bool IsEnd() override;
  void GetFormat(platform::sound::WaveFormat& out) override;
  unsigned GetTotalSamples() override;
  unsigned GetLoopStart() override;
  void SetLoopStart(unsigned sample) override;
  unsigned GetLoopEnd() override;
  void SetLoopEnd(unsigned sample) override;
  int GetLoopCount() override;
  void SetLoopCount(int count) override;
  bool IsLong() override;
  void GetComment(int id, std::string& out) override;
  // The first value of a tag (the name compared without regard to case),
  // in code page 932; empty when absent or not valid UTF-8.
  virtual void GetComment(const char* name, std::string& out);

  // The decoder's view of the memory block.
  struct MemorySource {
    const unsigned char* base = nullptr;
    size_t size = 0;
    size_t position = 0;
  };

 private:
  void ReadLoopTags();
  void Report(const char* message);

  MemorySource m_Source;
  std::unique_ptr<OggVorbis_File> m_pFile;  // the decoder; set while open
  platform::sound::WaveFormat m_Format;
  unsigned m_TotalSamples = 0;
  unsigned m_LoopStart = 0;
  unsigned m_LoopEnd = 0;
  int m_LoopCount = 0;
  bool m_End = false;
  bool m_DamageReported = false;
  bool m_CutShort = false;
  std::string m_Name;
};

}  // namespace sslib2
