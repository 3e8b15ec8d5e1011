#pragma once
#include <cstdint>
#include <memory>

#include "platform/sound/SoundTypes.h"

namespace platform::window {
class Window;
}

namespace platform::sound {

class Mixer;
class PrimaryBuffer;
class SoundBuffer;

// The sound device: it makes the primary buffer, secondary buffers and
// their duplicates, and mixes every playing buffer into 16-bit stereo.
// A device opened on the system's output mixes in SDL's audio callback; a
// manual device mixes only when Render is called (a clock moved by hand,
// for tests and measurements). Buffers may outlive their device; they then
// play nowhere.
class Device {
 public:
  // The default output, 44100 Hz stereo. Null when there is no audio
  // output (or no SDL audio driver). After UseManualDevices(true) this
  // makes manual devices instead.
  static std::unique_ptr<Device> Create();
  // A device mixed only by Render, at `rate` samples per second, in blocks
  // of at most `blockFrames`.
  static std::unique_ptr<Device> CreateManual(uint32_t rate = 44100, uint32_t blockFrames = 1024);
  // Tests: Create makes manual devices while this is on.
  static void UseManualDevices(bool on);

  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The window does not matter to the mixer; the level must be one of
  // kLevel*.
  bool SetCooperativeLevel(platform::window::Window* window, int level);
  int CooperativeLevel() const { return level_; }

  // kBufferPrimary must be in the flags; kBufferCtrl3D adds the listener.
  std::unique_ptr<PrimaryBuffer> CreatePrimaryBuffer(uint32_t flags);
  // A secondary buffer: PCM (8 or 16 bits, one or two channels, 100 to
  // 200000 Hz), kBufferSizeMin to kBufferSizeMax bytes, silent at first.
  // A stereo buffer with 3D control is mixed down to mono for placement.
  // Pan and 3D control exclude each other.
  std::unique_ptr<SoundBuffer> CreateSoundBuffer(const BufferDesc& desc);
  // A buffer sharing the original's data, format, volume, pan and
  // frequency, stopped at position 0, with its own 3D settings.
  std::unique_ptr<SoundBuffer> DuplicateSoundBuffer(const SoundBuffer& original);

  bool IsManual() const { return audioDevice_ == 0; }
  uint32_t OutputRate() const;
  // Mixes `frames` frames of interleaved stereo into `out` (null: mixed
  // and dropped), moving every playing buffer on.
  void Render(int16_t* out, uint32_t frames);

 private:
  Device(std::shared_ptr<Mixer> mixer, uint32_t audioDevice);

  std::shared_ptr<Mixer> mixer_;
  uint32_t audioDevice_;
  int level_ = 0;
};

}  // namespace platform::sound
