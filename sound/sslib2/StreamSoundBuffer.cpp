/*
 * Streams a sound through a ring buffer that the device loops over. Create sets up the ring, its
 * notifications and the thread; Play with rewind loads the reader's settings and fills all but one
 * segment; from then on each handled notification lets ThreadProc retire one played segment and
 * call FillSegment for the next. m_PendingSegments, the count of segments holding real data, links
 * the two: when it falls to zero with the source used up, the thread stops the buffer. Positions
 * within the sound are kept in bytes, while the reader works in samples.
 */
#include "sound/sslib2/StreamSoundBuffer.h"

#include <algorithm>
#include <cstring>

#include "foundation/StdUtils.h"
#include "platform/sound/Device.h"
#include "platform/sound/Event.h"
#include "platform/sound/SoundBuffer.h"
#include "sound/sslib2/WaveReader.h"

namespace sslib2 {

using namespace platform::sound;
using Guard = std::lock_guard<std::recursive_mutex>;

CStreamSoundBuffer::CStreamSoundBuffer(bool use3D) : m_Use3D(use3D) {}

CStreamSoundBuffer::~CStreamSoundBuffer() {
  std::unique_lock<std::recursive_mutex> lock(m_Lock);
  if (m_pBuffer) m_pBuffer->Stop();
  if (m_pStopEvent) {
    // Set under the lock, then joined without it: the thread may need the lock to finish its
    // current pass, and joining while holding it would deadlock. The events go only after the
    // join, since the thread waits on them.
    m_pStopEvent->Set();
    lock.unlock();
    m_Thread.Join();
    lock.lock();
    m_pStopEvent.reset();
  }
  m_pBuffer.reset();
  m_pNotifyEvent.reset();
}

bool CStreamSoundBuffer::Create(Device* device, CWaveReader* reader, int priority) {
  if (!device || !reader) return false;
  Guard guard(m_Lock);
  if (m_Thread.IsStarted()) return false;  // made once

  WaveFormat format;
  reader->GetFormat(format);
  if (format.blockAlign == 0) return false;
  // 3/16 s of sound, in whole blocks.
  unsigned long long segment = (static_cast<unsigned long long>(format.blockAlign) * format.samplesPerSec * 3) >> 4;
  // With 4-byte blocks at 44100 Hz, 529200 >> 4 is 33075, rounded up to 33076; the ring is then
  // 529216 bytes.
  segment = (segment + format.blockAlign - 1) / format.blockAlign * format.blockAlign;
  const unsigned long long ring = segment * kSegments;
  if (segment == 0 || ring > kBufferSizeMax) return false;

  BufferDesc desc;
  desc.flags = kBufferLocSoftware | kBufferCtrlFrequency | kBufferCtrlVolume | kBufferCtrlPositionNotify |
               kBufferGlobalFocus | kBufferGetCurrentPosition2 | (m_Use3D ? kBufferCtrl3D : kBufferCtrlPan);
  desc.bufferBytes = static_cast<uint32_t>(ring);
  desc.format = &format;
  std::unique_ptr<SoundBuffer> buffer = device->CreateSoundBuffer(desc);
  if (!buffer) return false;

  std::unique_ptr<Event> notify;
  std::unique_ptr<Event> stop;
  try {
    notify = std::make_unique<Event>(false);
    stop = std::make_unique<Event>(true);
  } catch (const std::exception&) {
    return false;
  }
  NotifyPosition positions[kSegments];
  for (unsigned i = 0; i < kSegments; ++i) {
    // The last mark sits on the ring's final byte, since an offset equal to the ring size lies
    // outside the buffer.
    positions[i].offset = static_cast<uint32_t>(i + 1 < kSegments ? (i + 1) * segment : ring - 1);
    positions[i].event = notify.get();
  }
  if (!buffer->SetNotificationPositions(positions, kSegments)) return false;

  // The members are set only once the steps above have all succeeded, and before Start, because
  // ThreadProc reads them at once.
  m_pReader = reader;
  m_pBuffer = std::move(buffer);
  m_pNotifyEvent = std::move(notify);
  m_pStopEvent = std::move(stop);
  m_SegmentSize = static_cast<unsigned>(segment);
  m_RingSize = static_cast<unsigned>(ring);
  m_Format = format;
  return m_Thread.Start([this] { ThreadProc(); }, priority);
}

void CStreamSoundBuffer::ThreadProc() {
  // The stop event comes first, so a destructor waiting outside the lock
  // always finds the thread ending.
  Event* events[2] = {m_pStopEvent.get(), m_pNotifyEvent.get()};
  for (;;) {
    const int which = Event::WaitAny(events, 2);
    if (which != 1) return;

    Guard guard(m_Lock);
    // The stop may have been set while this thread waited for the lock.
    if (m_pStopEvent->Wait(0) || !m_pBuffer) return;
    if (m_PendingSegments > 0) --m_PendingSegments;
    // An unlooped 50000-byte sound with 33076-byte segments makes two pending segments, so the
    // second notification brings the count to 0 and stops the buffer.
    if (m_PendingSegments == 0 && ((m_LoopsLeft == 0 && m_SourcePosition >= m_Total) || m_SourceEnded)) {
      m_pBuffer->Stop();  // the last real data has played
    }
    if (m_PendingSegments < static_cast<int>(kSegments) - 1) FillSegment();
    // Counted after the fill, so a caller that sees the new value knows the fill is over.
    ++m_RefillCount;
  }
}

bool CStreamSoundBuffer::FillSegment() {
  if (!m_pBuffer || !m_pReader) return false;
  // Never write into what the device is about to play.
  unsigned w = m_WriteOffset ? m_WriteOffset : m_RingSize;
  uint32_t play = 0;
  uint32_t write = 0;
  m_pBuffer->GetCurrentPosition(&play, &write);
  unsigned long long writeEnd = write;
  // A write cursor that has wrapped is moved one ring on, so the range compares in order. With a
  // ring of 529216, play 520000 and write 5000, the range ends at 534216; write offset 0 counts as
  // 529216, falls inside and moves on to 33076.
  if (play > write) writeEnd += m_RingSize;
  unsigned long long target = w;
  while (play < target && target < writeEnd) target += m_SegmentSize;
  while (target >= m_RingSize) target -= m_RingSize;
  m_WriteOffset = static_cast<unsigned>(target);

  void* part = nullptr;
  uint32_t bytes = 0;
  if (!m_pBuffer->Lock(m_WriteOffset, m_SegmentSize, &part, &bytes, nullptr, nullptr, 0)) return false;
  unsigned char* out = static_cast<unsigned char*>(part);

  const unsigned block = m_Format.blockAlign;
  unsigned filled = 0;
  // Set after a loop jump until data is read again: two jumps with nothing
  // read between them mean the loop range gives no data.
  bool jumpedEmpty = false;
  while (filled < m_SegmentSize) {
    if (m_LoopsLeft != 0 && (m_SourcePosition == m_LoopEnd || m_pReader->IsEnd())) {
      if (jumpedEmpty) {
        m_SourceEnded = true;
        break;
      }
      if (m_LoopStart >= m_LoopEnd) {
        // An endless loop over an empty range plays nothing more.
        if (m_LoopsLeft < 0) break;
        // A counted loop over an empty range gives up its count: the sound goes on from the loop
        // start to its total length.
        m_LoopsLeft = 0;
      }
      if (!m_pReader->Seek(m_LoopStart / block)) {
        m_SourceEnded = true;
        break;
      }
      m_SourcePosition = m_LoopStart;
      // A count of 2 jumps back twice, so the loop body is heard three times; at 0 the limit
      // becomes the total and the tail plays.
      if (m_LoopsLeft > 0) --m_LoopsLeft;
      jumpedEmpty = true;
    }
    const unsigned limit = m_LoopsLeft != 0 ? m_LoopEnd : m_Total;
    const unsigned n = m_SourcePosition < limit ? std::min(limit - m_SourcePosition, m_SegmentSize - filled) : 0;
    if (n == 0) break;
    if (m_LoopsLeft == 0 && m_pReader->IsEnd()) {
      // The data ended before the announced length.
      m_SourceEnded = true;
      break;
    }
    unsigned got = 0;
    if (!m_pReader->Read(out + filled, n, &got)) {
      m_SourceEnded = true;
      break;
    }
    filled += got;
    m_SourcePosition += got;
    if (got > 0) jumpedEmpty = false;
  }
  if (m_SourceEnded && !m_EndReported) {
    // Said once per play; the buffer stops by itself after what it holds.
    GetStdUtils().Report("CStreamSoundBuffer::FillSegment - the sound data ends before its length");
    m_EndReported = true;
  }
  // An all-silent segment is not counted, or the buffer would run on after the last real data.
  if (filled > 0) ++m_PendingSegments;
  std::memset(out + filled, m_Format.bitsPerSample == 8 ? 0x80 : 0, m_SegmentSize - filled);

  m_WriteOffset += m_SegmentSize;
  if (m_WriteOffset >= m_RingSize) m_WriteOffset -= m_RingSize;
  m_pBuffer->Unlock(part, bytes, nullptr, 0);
  return true;
}

bool CStreamSoundBuffer::Play(bool rewind) {
  Guard guard(m_Lock);
  if (!m_pBuffer) return false;
  m_pBuffer->Stop();
  if (rewind) {
    m_pBuffer->SetCurrentPosition(0);
    m_pReader->Seek(0);
    const unsigned block = m_Format.blockAlign;
    m_WriteOffset = 0;
    m_SourcePosition = 0;
    // Loop settings are taken only here, so a change in the reader takes effect at the next
    // rewinding Play.
    m_LoopStart = m_pReader->GetLoopStart() * block;
    m_LoopEnd = m_pReader->GetLoopEnd() * block;
    m_Total = m_pReader->GetTotalSamples() * block;
    m_LoopsLeft = m_pReader->GetLoopCount();
    m_PendingSegments = 0;
    m_SourceEnded = false;
    m_EndReported = false;
    for (unsigned i = 0; i + 1 < kSegments; ++i) FillSegment();
  }
  // The device loops over the ring whatever the reader's loop count; a sound that ends is stopped
  // by ThreadProc.
  return m_pBuffer->Play(kPlayLooping);
}

bool CStreamSoundBuffer::Stop() {
  Guard guard(m_Lock);
  return m_pBuffer && m_pBuffer->Stop();
}

bool CStreamSoundBuffer::IsPlaying() {
  Guard guard(m_Lock);
  uint32_t status = 0;
  return m_pBuffer && m_pBuffer->GetStatus(status) && (status & kStatusPlaying);
}

bool CStreamSoundBuffer::SetVolume(long v) {
  Guard guard(m_Lock);
  return m_pBuffer && m_pBuffer->SetVolume(static_cast<int32_t>(v));
}

bool CStreamSoundBuffer::GetVolume(long& out) {
  Guard guard(m_Lock);
  int32_t v = 0;
  if (!m_pBuffer || !m_pBuffer->GetVolume(v)) return false;
  out = v;
  return true;
}

bool CStreamSoundBuffer::SetPan(long pan) {
  Guard guard(m_Lock);
  return m_pBuffer && m_pBuffer->SetPan(static_cast<int32_t>(pan));
}

bool CStreamSoundBuffer::GetPan(long& out) {
  Guard guard(m_Lock);
  int32_t v = 0;
  if (!m_pBuffer || !m_pBuffer->GetPan(v)) return false;
  out = v;
  return true;
}

bool CStreamSoundBuffer::SetCurrentPosition(unsigned bytes) {
  Guard guard(m_Lock);
  if (!m_pReader || m_Format.blockAlign == 0) return false;
  const unsigned sample = bytes / m_Format.blockAlign;
  if (!m_pReader->Seek(sample)) return false;
  // Rounded down to a whole block: byte 10 with 4-byte blocks is sample 2, position 8.
  m_SourcePosition = sample * m_Format.blockAlign;
  m_SourceEnded = false;
  return true;
}

bool CStreamSoundBuffer::GetCurrentPosition(unsigned& out) {
  Guard guard(m_Lock);
  out = m_pReader ? m_pReader->Tell() : 0;
  return true;
}

bool CStreamSoundBuffer::SetFrequency(unsigned hz) {
  Guard guard(m_Lock);
  return m_pBuffer && m_pBuffer->SetFrequency(hz);
}

bool CStreamSoundBuffer::GetFrequency(unsigned& out) {
  Guard guard(m_Lock);
  uint32_t hz = 0;
  if (!m_pBuffer || !m_pBuffer->GetFrequency(hz)) return false;
  out = hz;
  return true;
}

}  // namespace sslib2
