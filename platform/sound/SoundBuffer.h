#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/Gain.h"
#include "platform/sound/SoundTypes.h"

namespace platform::sound {

class Event;
class Mixer;
class SoundBuffer;

// A notification position: the event is set when the play cursor reaches
// the byte offset.
struct NotifyPosition {
  uint32_t offset = 0;
  Event* event = nullptr;
};

// The 3D part of a buffer made with kBufferCtrl3D. Settings made with
// kApplyDeferred take effect at the listener's commit; Get returns the
// latest setting either way.
class Buffer3D {
 public:
  bool SetPosition(const Vector3& v, uint32_t apply);
  bool GetPosition(Vector3& out) const;
  bool SetVelocity(const Vector3& v, uint32_t apply);
  bool GetVelocity(Vector3& out) const;
  bool SetMinDistance(float d, uint32_t apply);
  bool GetMinDistance(float& out) const;
  bool SetMaxDistance(float d, uint32_t apply);
  bool GetMaxDistance(float& out) const;
  bool SetMode(uint32_t mode, uint32_t apply);
  bool GetMode(uint32_t& out) const;

 private:
  friend class SoundBuffer;
  explicit Buffer3D(SoundBuffer& owner) : owner_(owner) {}
  template <typename F>
  bool Change(uint32_t apply, F&& change);

  SoundBuffer& owner_;
  Buffer3DParams pending_;
  Buffer3DParams active_;
};

// A secondary buffer: PCM data played from a play cursor, once or looping,
// at its volume, pan and frequency, placed in 3D when it has the 3D control.
// Buffers made by duplication share their data. Every call is safe from any
// thread; a call that fails returns false and changes nothing.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Starts playing from the play cursor (kPlayLooping: wraps at the end,
  // otherwise stops there and the cursor goes back to 0). On a buffer that
  // plays already only the looping changes.
  bool Play(uint32_t flags);
  // Stops; the play cursor stays where it is.
  bool Stop();
  bool GetStatus(uint32_t& status) const;

  bool SetVolume(int32_t hundredthsOfDb);  // kVolumeMin..kVolumeMax
  bool GetVolume(int32_t& out) const;
  bool SetPan(int32_t pan);  // kPanLeft..kPanRight; needs kBufferCtrlPan
  bool GetPan(int32_t& out) const;
  bool SetFrequency(uint32_t hz);  // kFrequencyMin..kFrequencyMax or 0 (the format's)
  bool GetFrequency(uint32_t& out) const;

  // Byte offsets; the write cursor runs one mixing block ahead of the play
  // cursor while playing and equals it while stopped.
  bool SetCurrentPosition(uint32_t bytes);
  bool GetCurrentPosition(uint32_t* play, uint32_t* write) const;

  // Locks `bytes` from `offset` (or from the write cursor, or the whole
  // buffer, by the flags) as up to two regions: the second is the part that
  // wraps to the buffer's start. Writes land at Unlock. One lock at a time.
  bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
            uint32_t flags);
  bool Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

  // Needs kBufferCtrlPositionNotify and a stopped buffer; replaces every
  // earlier position.
  bool SetNotificationPositions(const NotifyPosition* positions, uint32_t count);

  bool GetFormat(WaveFormat& out) const;
  uint32_t Flags() const { return flags_; }
  uint32_t Size() const { return size_; }
  // The 3D part, or null without kBufferCtrl3D.
  Buffer3D* Get3D() { return has3D_ ? &buffer3D_ : nullptr; }

 private:
  friend class Device;
  friend class Mixer;
  friend class Buffer3D;
  SoundBuffer(std::shared_ptr<Mixer> mixer, uint32_t flags, const WaveFormat& format, uint32_t size,
              std::shared_ptr<std::vector<uint8_t>> data);

  // Called by the mixer with its lock held.
  void MixLocked(float* out, uint32_t frames, const ListenerParams& listener, uint32_t outputRate);
  void Commit3DLocked();
  void FireNotificationsLocked(uint32_t startFrame, uint64_t framesPassed);
  uint32_t WriteLeadBytesLocked() const;
  uint32_t FrequencyLocked() const;

  std::shared_ptr<Mixer> mixer_;
  uint32_t flags_;
  WaveFormat format_;
  uint32_t size_;
  uint32_t frames_;
  std::shared_ptr<std::vector<uint8_t>> data_;
  bool has3D_;
  Buffer3D buffer3D_;

  bool playing_ = false;
  bool looping_ = false;
  double position_ = 0.0;  // in frames
  int32_t volume_ = 0;
  int32_t pan_ = 0;
  uint32_t frequency_ = 0;  // 0: the format's rate

  struct Notify {
    uint32_t frame;
    Event* event;
  };
  std::vector<Notify> notifies_;  // sorted by frame

  bool locked_ = false;
  uint32_t lockOffset_ = 0;
  uint32_t lockBytes1_ = 0;
  uint32_t lockBytes2_ = 0;
  std::vector<uint8_t> lockCopy_;
};

}  // namespace platform::sound
