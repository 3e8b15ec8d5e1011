/*
 * Decodes a sound whole and plays it from a single device buffer. Decode fills a DecodedSound from
 * the reader without touching a device; the three-argument Create copies that into a locked
 * buffer, and the two-argument Create runs both in turn. Later calls go straight to the device
 * buffer and return false until a Create has succeeded. The reader is consulted again on Play, for
 * its loop count, so it must outlive the last Play.
 */
#include "sound/sslib2/StaticSoundBuffer.h"

#include <algorithm>
#include <cstring>

#include "foundation/StdUtils.h"
#include "platform/sound/Device.h"
#include "platform/sound/SoundBuffer.h"
#include "sound/sslib2/WaveReader.h"

namespace sslib2 {

using namespace platform::sound;

CStaticSoundBuffer::CStaticSoundBuffer(bool use3D) : m_Use3D(use3D) {}

CStaticSoundBuffer::~CStaticSoundBuffer() {
  if (m_pBuffer) m_pBuffer->Stop();
  m_pBuffer.reset();
}

bool CStaticSoundBuffer::Create(Device* device, CWaveReader* reader) {
  if (!device || !reader) return false;
  DecodedSound decoded;
  Decode(reader, decoded);
  return Create(device, reader, decoded);
}

void CStaticSoundBuffer::Decode(CWaveReader* reader, DecodedSound& out) {
  out = DecodedSound{};
  if (!reader) return;
  reader->GetFormat(out.format);
  // Widened before the multiplication, so a long sound gives its true size instead of a wrapped
  // 32-bit one that could pass the limit test below.
  out.size = static_cast<unsigned long long>(reader->GetTotalSamples()) * out.format.blockAlign;
  // `size` keeps the rejected value, and Create refuses it by the same test.
  if (out.size == 0 || out.size > kBufferSizeMax) return;
  out.samples.resize(static_cast<size_t>(out.size));
  out.ok = reader->Read(out.samples.data(), static_cast<unsigned>(out.size), &out.got);
  if (out.got > out.size) out.got = static_cast<unsigned>(out.size);
}

bool CStaticSoundBuffer::Create(Device* device, CWaveReader* reader, const DecodedSound& decoded) {
  if (!device || !reader) return false;
  const unsigned long long size = decoded.size;
  if (size == 0 || size > kBufferSizeMax) return false;
  WaveFormat format = decoded.format;

  BufferDesc desc;
  desc.flags = kBufferLocSoftware | kBufferCtrlFrequency | kBufferCtrlVolume | kBufferGlobalFocus |
               (m_Use3D ? kBufferCtrl3D : kBufferCtrlPan);
  desc.bufferBytes = static_cast<uint32_t>(size);
  desc.format = &format;
  std::unique_ptr<SoundBuffer> buffer = device->CreateSoundBuffer(desc);
  if (!buffer) return false;

  void* part = nullptr;
  uint32_t bytes = 0;
  if (!buffer->Lock(0, desc.bufferBytes, &part, &bytes, nullptr, nullptr, 0)) return false;
  const bool ok = decoded.ok;
  // Bounded by both the bytes read and the bytes locked, so the copy cannot run past the locked
  // part.
  const unsigned got = std::min<unsigned>(decoded.got, bytes);
  if (got > 0) std::memcpy(part, decoded.samples.data(), got);
  // Whatever the reader could not give stays silent.
  if (ok && got < bytes) GetStdUtils().Report("CStaticSoundBuffer::Create - the sound data ends before its length");
  // 8-bit PCM is unsigned with its midpoint at 0x80, so zero bytes would not be silence there.
  if (got < bytes) std::memset(static_cast<char*>(part) + got, format.bitsPerSample == 8 ? 0x80 : 0, bytes - got);
  // Unlocked before `ok` is looked at, so a failed read releases the lock too. The new buffer is
  // then dropped and the members keep their former values.
  buffer->Unlock(part, bytes, nullptr, 0);
  if (!ok) return false;

  m_pBuffer = std::move(buffer);
  m_pReader = reader;
  return true;
}

bool CStaticSoundBuffer::Play(bool rewind) {
  if (!m_pBuffer) return false;
  m_pBuffer->Stop();
  if (rewind) m_pBuffer->SetCurrentPosition(0);
  // Read anew at each Play: -1 loops the whole buffer, while 0 and 3 both play it once.
  const bool loop = m_pReader && m_pReader->GetLoopCount() < 0;
  return m_pBuffer->Play(loop ? kPlayLooping : 0);
}

bool CStaticSoundBuffer::Stop() { return m_pBuffer && m_pBuffer->Stop(); }

bool CStaticSoundBuffer::IsPlaying() {
  uint32_t status = 0;
  return m_pBuffer && m_pBuffer->GetStatus(status) && (status & kStatusPlaying);
}

bool CStaticSoundBuffer::SetVolume(long v) {
  return m_pBuffer && m_pBuffer->SetVolume(static_cast<int32_t>(v));
}

bool CStaticSoundBuffer::GetVolume(long& out) {
  int32_t v = 0;
  if (!m_pBuffer || !m_pBuffer->GetVolume(v)) return false;
  out = v;
  return true;
}

bool CStaticSoundBuffer::SetPan(long pan) { return m_pBuffer && m_pBuffer->SetPan(static_cast<int32_t>(pan)); }

bool CStaticSoundBuffer::GetPan(long& out) {
  int32_t v = 0;
  if (!m_pBuffer || !m_pBuffer->GetPan(v)) return false;
  out = v;
  return true;
}

bool CStaticSoundBuffer::SetCurrentPosition(unsigned bytes) {
  return m_pBuffer && m_pBuffer->SetCurrentPosition(bytes);
}

bool CStaticSoundBuffer::GetCurrentPosition(unsigned& out) {
  uint32_t play = 0;
  if (!m_pBuffer || !m_pBuffer->GetCurrentPosition(&play, nullptr)) return false;
  out = play;
  return true;
}

bool CStaticSoundBuffer::SetFrequency(unsigned hz) { return m_pBuffer && m_pBuffer->SetFrequency(hz); }

bool CStaticSoundBuffer::GetFrequency(unsigned& out) {
  uint32_t hz = 0;
  if (!m_pBuffer || !m_pBuffer->GetFrequency(hz)) return false;
  out = hz;
  return true;
}

}  // namespace sslib2
