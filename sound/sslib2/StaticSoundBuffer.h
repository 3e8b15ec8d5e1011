#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/SoundTypes.h"
#include "sound/sslib2/SoundBuffer.h"

namespace platform::sound {
class Device;
}

namespace sslib2 {

class CWaveReader;

// A reader's whole PCM, decoded without a device (a loading worker may do
// it): the format, the byte count the buffer is made with (0 or too large:
// no buffer, nothing read), the bytes read and whether the read succeeded.
struct DecodedSound {
  platform::sound::WaveFormat format;
  unsigned long long size = 0;
  std::vector<uint8_t> samples;
  unsigned got = 0;
  bool ok = false;
};

// A sound decoded whole into one device buffer when it is created. It
// plays once, or loops the whole buffer for ever when the reader's loop
// count is negative; loop points and positive counts are not used here.
class CStaticSoundBuffer : public CSoundBuffer {
 public:
  // `use3D`: the buffer gets 3D control instead of pan control.
  explicit CStaticSoundBuffer(bool use3D);
  ~CStaticSoundBuffer() override;  // stops and frees the buffer, not the reader

  // Makes the buffer and fills it with the reader's whole PCM. The reader
  // is kept for its loop count (its owner keeps it alive). A reader whose
  // data ends before its announced length leaves the rest silent.
  bool Create(platform::sound::Device* device, CWaveReader* reader);
  // The same in two halves: Decode reads the reader's whole PCM; Create
  // then makes and fills the buffer from it (the reader is kept for its
  // loop count, as above).
  static void Decode(CWaveReader* reader, DecodedSound& out);
  bool Create(platform::sound::Device* device, CWaveReader* reader, const DecodedSound& decoded);

  bool Play(bool rewind) override;
  bool Stop() override;
  bool IsPlaying() override;
  bool SetVolume(long hundredthsOfDb) override;
  bool GetVolume(long& out) override;
  bool SetPan(long pan) override;
  bool GetPan(long& out) override;
  bool SetCurrentPosition(unsigned bytes) override;
  bool GetCurrentPosition(unsigned& out) override;
  bool SetFrequency(unsigned hz) override;
  bool GetFrequency(unsigned& out) override;
  platform::sound::SoundBuffer* GetBuffer() override { return m_pBuffer.get(); }

 private:
  bool m_Use3D;
  CWaveReader* m_pReader = nullptr;
  std::unique_ptr<platform::sound::SoundBuffer> m_pBuffer;
};

}  // namespace sslib2
