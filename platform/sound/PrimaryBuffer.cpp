/*
 * Stores a checked output format and, when the flags ask for it, owns a listener working on the
 * device's mixer. The format is only kept and handed back; it is not passed on to the mixer.
 */
#include "platform/sound/PrimaryBuffer.h"

#include "platform/sound/Listener.h"
#include "platform/sound/Mixer.h"

namespace platform::sound {

PrimaryBuffer::PrimaryBuffer(std::shared_ptr<Mixer> mixer, uint32_t flags) : mixer_(std::move(mixer)), flags_(flags) {
  // Until a format is set: 22050 Hz, 8 bits, stereo.
  format_.formatTag = kFormatPcm;
  format_.channels = 2;
  format_.samplesPerSec = 22050;
  format_.bitsPerSample = 8;
  format_.blockAlign = 2;
  // 22050 frames of 2 bytes each.
  format_.avgBytesPerSec = 44100;
  if (flags & kBufferCtrl3D) listener_ = std::make_unique<Listener>(mixer_);
}

PrimaryBuffer::~PrimaryBuffer() = default;

bool PrimaryBuffer::SetFormat(const WaveFormat& f) {
  if (f.formatTag != kFormatPcm || (f.channels != 1 && f.channels != 2)) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  if (f.samplesPerSec < kFrequencyMin || f.samplesPerSec > kFrequencyMax) return false;
  // Reached only when each check has passed, so a refused format leaves the previous one in place.
  // The byte rate is recomputed: 44100 Hz with a blockAlign of 4 gives 176400.
  format_ = f;
  format_.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
  format_.cbSize = 0;
  return true;
}

bool PrimaryBuffer::GetFormat(WaveFormat& out) const {
  out = format_;
  return true;
}

}  // namespace platform::sound
