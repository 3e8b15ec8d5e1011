#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound/Gain.h"

namespace platform::sound {

class SoundBuffer;

// The heart of a device: the buffers that exist, the listener, and the mix
// of every playing buffer into 16-bit stereo. One lock guards all of it;
// every buffer, listener and device call takes it, and so does the audio
// callback for each block it mixes.
class Mixer {
 public:
  // `rate`: output samples per second; `blockFrames`: the most frames mixed
  // in one step (the audio callback's block), which also sets how far the
  // write cursor runs ahead of the play cursor.
  Mixer(uint32_t rate, uint32_t blockFrames);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  std::mutex& Lock() { return lock_; }
  uint32_t Rate() const { return rate_; }
  uint32_t BlockFrames() const { return blockFrames_; }

  // Buffers join at creation and leave at destruction.
  void Register(SoundBuffer* buffer);
  void Unregister(SoundBuffer* buffer);

  // Mixes `frames` frames of interleaved stereo into `out`, advancing every
  // playing buffer and firing the notifications it passes.
  void Render(int16_t* out, uint32_t frames);

  // The listener: what was set (deferred settings included) and what is in
  // effect. Callers hold the lock.
  ListenerParams& PendingListener() { return pendingListener_; }
  ListenerParams& ActiveListener() { return activeListener_; }
  // Puts every deferred listener and buffer setting into effect (lock held).
  void CommitLocked();

 private:
  std::mutex lock_;
  uint32_t rate_;
  uint32_t blockFrames_;
  std::vector<SoundBuffer*> buffers_;
  std::vector<float> accum_;
  ListenerParams pendingListener_;
  ListenerParams activeListener_;
};

}  // namespace platform::sound
