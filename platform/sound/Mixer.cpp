/*
 * Sums the registered buffers block by block in a float accumulator, then converts the sum to 16
 * bits. The list holds plain pointers, so a buffer must be unregistered before it is destroyed.
 */
#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/SoundBuffer.h"

namespace platform::sound {

// Zero arguments fall back to defaults; with blocks of 0 frames the loop in Render would never
// end.
Mixer::Mixer(uint32_t rate, uint32_t blockFrames)
    : rate_(rate ? rate : 44100), blockFrames_(blockFrames ? blockFrames : 1024) {
  accum_.resize(static_cast<size_t>(blockFrames_) * 2);
}

Mixer::~Mixer() = default;

void Mixer::Register(SoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  buffers_.push_back(buffer);
}

void Mixer::Unregister(SoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(lock_);
  buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

void Mixer::Render(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> guard(lock_);
  while (frames > 0) {
    const uint32_t n = std::min(frames, blockFrames_);
    float* acc = accum_.data();
    std::fill(acc, acc + static_cast<size_t>(n) * 2, 0.0f);
    for (SoundBuffer* b : buffers_) b->MixLocked(acc, n, activeListener_, rate_);
    // Scaled so that one 16-bit buffer at full volume comes out unchanged.
    for (uint32_t i = 0; i < n * 2; ++i) {
      // Float sums may pass full scale: samples of 0.75 and 0.5 add up to 1.25, or 40960, which is
      // cut to 32767 instead of wrapping round.
      const float v = std::clamp(acc[i] * 32768.0f, -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(std::lrint(v));
    }
    out += static_cast<size_t>(n) * 2;
    frames -= n;
  }
}

void Mixer::CommitLocked() {
  activeListener_ = pendingListener_;
  for (SoundBuffer* b : buffers_) b->Commit3DLocked();
}

}  // namespace platform::sound
