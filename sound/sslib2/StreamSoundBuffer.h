#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/sound/SoundTypes.h"
#include "platform/sound/Thread.h"
#include "sound/sslib2/SoundBuffer.h"

namespace platform::sound {
class Device;
class Event;
}  // namespace platform::sound

namespace sslib2 {

class CWaveReader;

// A long sound played through a ring of 16 segments of about 3/16 s each.
// A refill thread of its own decodes the next segment each time the play
// cursor leaves one, honours the reader's loop points and loop count, pads
// the end with silence and stops the buffer once the last real data has
// played, or once the source has no more data to give. Every operation, on
// either thread, takes the buffer's own lock.
class CStreamSoundBuffer : public CSoundBuffer {
 public:
  static constexpr unsigned kSegments = 16;

  // `use3D`: the buffer gets 3D control instead of pan control.
  explicit CStreamSoundBuffer(bool use3D);
  // Ends the refill thread before the buffer and its events go.
  ~CStreamSoundBuffer() override;

  // Makes the ring and its notifications and starts the refill thread at
  // `priority` (kThreadPriority*). The reader stays its owner's.
  bool Create(platform::sound::Device* device, CWaveReader* reader, int priority);

  // With rewind: back to sample 0 with the reader's loop settings, 15
  // segments decoded at once. Without: resumes with what the ring holds.
  bool Play(bool rewind) override;
  bool Stop() override;
  bool IsPlaying() override;
  bool SetVolume(long hundredthsOfDb) override;
  bool GetVolume(long& out) override;
  bool SetPan(long pan) override;
  bool GetPan(long& out) override;
  // Moves the decoder (and the position the next fill reads from) to the
  // sample at `bytes`; what the ring holds already still plays.
  bool SetCurrentPosition(unsigned bytes) override;
  // The decoder's sample position (ahead of what is heard by up to the
  // ring's length).
  bool GetCurrentPosition(unsigned& out) override;
  bool SetFrequency(unsigned hz) override;
  bool GetFrequency(unsigned& out) override;
  platform::sound::SoundBuffer* GetBuffer() override { return m_pBuffer.get(); }

  unsigned GetSegmentSize() const { return m_SegmentSize; }
  unsigned GetRingSize() const { return m_RingSize; }
  // How many notifications the refill thread has handled so far: lets a
  // caller that moves the clock by hand wait for the thread.
  unsigned GetRefillCount() const { return m_RefillCount.load(); }

 private:
  void ThreadProc();
  bool FillSegment();  // lock held

  bool m_Use3D;
  CWaveReader* m_pReader = nullptr;
  std::recursive_mutex m_Lock;
  unsigned m_RingSize = 0;
  unsigned m_SegmentSize = 0;
  std::unique_ptr<platform::sound::Event> m_pNotifyEvent;  // auto-reset
  std::unique_ptr<platform::sound::Event> m_pStopEvent;    // manual-reset
  platform::sound::WaveFormat m_Format;
  platform::sound::Thread m_Thread;
  unsigned m_WriteOffset = 0;
  unsigned m_SourcePosition = 0;
  unsigned m_LoopStart = 0;
  unsigned m_LoopEnd = 0;
  unsigned m_Total = 0;
  int m_LoopsLeft = 0;
  int m_PendingSegments = 0;
  // The source gave no more data although more was due (cut short or
  // unreadable): the buffer stops once what it holds has played.
  bool m_SourceEnded = false;
  bool m_EndReported = false;
  std::atomic<unsigned> m_RefillCount{0};
  std::unique_ptr<platform::sound::SoundBuffer> m_pBuffer;
};

}  // namespace sslib2
