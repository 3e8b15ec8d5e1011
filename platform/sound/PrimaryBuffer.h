#pragma once
#include <cstdint>
#include <memory>

#include "platform/sound/SoundTypes.h"

namespace platform::sound {

class Listener;
class Mixer;

// The primary buffer: the format the program asks the device to mix to,
// and, when made with kBufferCtrl3D, the listener. The mixer always puts
// out stereo at its own rate, whatever format is set here, so a mono
// format does not fold the 2D pans and 3D placement down to one channel.
class PrimaryBuffer {
 public:
  PrimaryBuffer(std::shared_ptr<Mixer> mixer, uint32_t flags);
  ~PrimaryBuffer();
  PrimaryBuffer(const PrimaryBuffer&) = delete;
  PrimaryBuffer& operator=(const PrimaryBuffer&) = delete;

  // PCM, 8 or 16 bits, one or two channels, a rate the device knows.
  bool SetFormat(const WaveFormat& format);
  bool GetFormat(WaveFormat& out) const;
  uint32_t Flags() const { return flags_; }
  // Null unless the buffer was made with kBufferCtrl3D.
  Listener* GetListener() { return listener_.get(); }

 private:
  std::shared_ptr<Mixer> mixer_;
  uint32_t flags_;
  WaveFormat format_;
  std::unique_ptr<Listener> listener_;
};

}  // namespace platform::sound
