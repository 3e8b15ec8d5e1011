/*
 * Plays PCM data held in memory into a stereo float mix that other sounds share. Callers start,
 * stop, tune and fill a buffer under the mixer's lock, and MixLocked runs with that same lock
 * held, so a block is mixed from one consistent set of values. MixLocked turns volume, pan and 3D
 * placement into two gains, lets PickMix choose a loop for the sample layout, then moves the play
 * cursor and sets the events it passed. 3D settings live twice, as pending and active; mixing
 * reads only the active ones. Lock hands out a copy of the data and Unlock writes it back, so the
 * two must come in pairs.
 */
#include "platform/sound/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound/Event.h"
#include "platform/sound/Mixer.h"

namespace platform::sound {
namespace {

// Keep the lock copy between locks only while it is this small (a streaming
// segment), so locking a whole long sound does not pin a second copy.
constexpr size_t kKeptLockCopy = 1 << 20;

// Scales a sample to the range from -1 up to just below 1. 16-bit data is signed, so -32768 gives
// -1; 8-bit data is unsigned around 128, so 0 gives -1 and 255 gives about 0.99. The memcpy reads
// 16 bits without needing an aligned pointer.
template <int Bits>
inline float Sample(const uint8_t* p) {
  if constexpr (Bits == 16) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v * (1.0f / 32768.0f);
  } else {
    return (static_cast<int>(*p) - 128) * (1.0f / 128.0f);
  }
}

// The caller fills the first four fields; the loop writes back position, wraps and ended. A step
// is counted in source frames per output frame, so 0.5 plays each source frame for two output
// frames.
struct MixState {
  double position;
  double step;
  uint32_t frames;
  bool looping;
  uint64_t wraps = 0;
  bool ended = false;
};

// The inner loop for one sample layout: linear interpolation between
// neighbouring frames, looping or ending at the buffer's end.
template <int Bits, int Channels, bool MixDown>
uint32_t MixLoop(const uint8_t* data, float* out, uint32_t count, float gainL, float gainR, MixState& s) {
  // For 16-bit stereo a block is 4 bytes and the right sample lies 2 bytes in; for mono the second
  // offset is not used.
  constexpr int kBlock = Bits / 8 * Channels;
  constexpr int kSecond = Channels == 2 ? Bits / 8 : 0;
  double pos = s.position;
  const double frames = s.frames;
  uint32_t i = 0;
  // With a step of 1 from a whole frame the fraction would stay 0, so interpolation could change
  // nothing and an integer index is enough.
  if (s.step == 1.0 && pos == static_cast<double>(static_cast<uint32_t>(pos))) {
    // At the output rate every frame is taken as it is.
    uint32_t idx = static_cast<uint32_t>(pos);
    for (; i < count; ++i) {
      const uint8_t* a = data + static_cast<size_t>(idx) * kBlock;
      float l = Sample<Bits>(a);
      float r = l;
      if constexpr (Channels == 2) {
        r = Sample<Bits>(a + kSecond);
        if constexpr (MixDown) l = r = (l + r) * 0.5f;
      }
      // Added, not stored, because the output already holds what other sounds have mixed into this
      // block.
      out[2 * i] += l * gainL;
      out[2 * i + 1] += r * gainR;
      if (++idx >= s.frames) {
        if (!s.looping) {
          s.ended = true;
          // The break skips the loop's own increment, so the frame just mixed is counted here.
          ++i;
          break;
        }
        idx = 0;
        ++s.wraps;
      }
    }
    s.position = idx;
    return i;
  }
  for (; i < count; ++i) {
    const uint32_t idx = static_cast<uint32_t>(pos);
    const float frac = static_cast<float>(pos - idx);
    uint32_t next = idx + 1;
    // The last frame has no right neighbour: a looping sound blends into frame 0, a one-shot holds
    // its last value instead of reading past the data.
    if (next >= s.frames) next = s.looping ? 0 : idx;
    const uint8_t* a = data + static_cast<size_t>(idx) * kBlock;
    const uint8_t* b = data + static_cast<size_t>(next) * kBlock;
    float l = Sample<Bits>(a) + (Sample<Bits>(b) - Sample<Bits>(a)) * frac;
    float r = l;
    if constexpr (Channels == 2) {
      r = Sample<Bits>(a + kSecond) + (Sample<Bits>(b + kSecond) - Sample<Bits>(a + kSecond)) * frac;
      if constexpr (MixDown) l = r = (l + r) * 0.5f;
    }
    out[2 * i] += l * gainL;
    out[2 * i + 1] += r * gainR;
    pos += s.step;
    if (pos >= frames) {
      if (!s.looping) {
        s.ended = true;
        ++i;
        break;
      }
      // A step can be longer than a very short sound, so one subtraction may not be enough: with 4
      // frames, position 3 and step 10 the cursor goes 13, 9, 5, 1 and counts three wraps.
      while (pos >= frames) {
        pos -= frames;
        ++s.wraps;
      }
    }
  }
  s.position = pos;
  return i;
}

using MixFn = uint32_t (*)(const uint8_t*, float*, uint32_t, float, float, MixState&);

// Mono needs no mix-down variant, since both sides already carry the same sample. Any width other
// than 16 is read as 8-bit.
MixFn PickMix(int bits, int channels, bool mixDown) {
  if (bits == 16) {
    if (channels == 1) return MixLoop<16, 1, false>;
    return mixDown ? MixLoop<16, 2, true> : MixLoop<16, 2, false>;
  }
  if (channels == 1) return MixLoop<8, 1, false>;
  return mixDown ? MixLoop<8, 2, true> : MixLoop<8, 2, false>;
}

}  // namespace

// ---- Buffer3D ----

template <typename F>
bool Buffer3D::Change(uint32_t apply, F&& change) {
  // An unknown apply value is refused before anything changes.
  if (apply != kApplyImmediate && apply != kApplyDeferred) return false;
  std::lock_guard<std::mutex> guard(owner_.mixer_->Lock());
  change(pending_);
  // The change runs on the one field in each set instead of copying pending over active, so an
  // immediate setting does not bring earlier deferred ones into effect.
  if (apply == kApplyImmediate) change(active_);
  return true;
}

bool Buffer3D::SetPosition(const Vector3& v, uint32_t apply) {
  return Change(apply, [&](Buffer3DParams& p) { p.position = v; });
}
bool Buffer3D::GetPosition(Vector3& out) const {
  std::lock_guard<std::mutex> guard(owner_.mixer_->Lock());
  out = pending_.position;
  return true;
}
bool Buffer3D::SetVelocity(const Vector3& v, uint32_t apply) {
  return Change(apply, [&](Buffer3DParams& p) { p.velocity = v; });
}
bool Buffer3D::GetVelocity(Vector3& out) const {
  std::lock_guard<std::mutex> guard(owner_.mixer_->Lock());
  out = pending_.velocity;
  return true;
}
bool Buffer3D::SetMinDistance(float d, uint32_t apply) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(d > 0.0f)) return false;
  return Change(apply, [&](Buffer3DParams& p) { p.minDistance = d; });
}
bool Buffer3D::GetMinDistance(float& out) const {
  std::lock_guard<std::mutex> guard(owner_.mixer_->Lock());
  out = pending_.minDistance;
  return true;
}
bool Buffer3D::SetMaxDistance(float d, uint32_t apply) {
  if (!(d >= 0.0f)) return false;
  return Change(apply, [&](Buffer3DParams& p) { p.maxDistance = d; });
}
bool Buffer3D::GetMaxDistance(float& out) const {
  std::lock_guard<std::mutex> guard(owner_.mixer_->Lock());
  out = pending_.maxDistance;
  return true;
}
bool Buffer3D::SetMode(uint32_t mode, uint32_t apply) {
  if (mode > kMode3DDisable) return false;
  return Change(apply, [&](Buffer3DParams& p) { p.mode = mode; });
}
bool Buffer3D::GetMode(uint32_t& out) const {
  std::lock_guard<std::mutex> guard(owner_.mixer_->Lock());
  out = pending_.mode;
  return true;
}

// ---- SoundBuffer ----

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, uint32_t flags, const WaveFormat& format, uint32_t size,
                         std::shared_ptr<std::vector<uint8_t>> data)
    : mixer_(std::move(mixer)),
      flags_(flags),
      format_(format),
      size_(size),
      frames_(size / format.blockAlign),
      data_(std::move(data)),
      has3D_((flags & kBufferCtrl3D) != 0),
      buffer3D_(*this) {
  // Registration comes last, when all members are set, because the mixer may use the buffer as
  // soon as it knows it.
  mixer_->Register(this);
}

// Unregistering happens before the members are destroyed, so the mixer lets go while the data is
// still there.
SoundBuffer::~SoundBuffer() { mixer_->Unregister(this); }

bool SoundBuffer::Play(uint32_t flags) {
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  playing_ = true;
  looping_ = (flags & kPlayLooping) != 0;
  return true;
}

bool SoundBuffer::Stop() {
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  playing_ = false;
  return true;
}

bool SoundBuffer::GetStatus(uint32_t& status) const {
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  status = 0;
  // looping_ keeps its value after a stop, so it is reported only while playing.
  if (playing_) status |= kStatusPlaying | (looping_ ? kStatusLooping : 0);
  return true;
}

bool SoundBuffer::SetVolume(int32_t v) {
  if (!(flags_ & kBufferCtrlVolume) || v < kVolumeMin || v > kVolumeMax) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  volume_ = v;
  return true;
}

bool SoundBuffer::GetVolume(int32_t& out) const {
  if (!(flags_ & kBufferCtrlVolume)) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  out = volume_;
  return true;
}

bool SoundBuffer::SetPan(int32_t pan) {
  if (!(flags_ & kBufferCtrlPan) || pan < kPanLeft || pan > kPanRight) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  pan_ = pan;
  return true;
}

bool SoundBuffer::GetPan(int32_t& out) const {
  if (!(flags_ & kBufferCtrlPan)) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  out = pan_;
  return true;
}

bool SoundBuffer::SetFrequency(uint32_t hz) {
  if (!(flags_ & kBufferCtrlFrequency)) return false;
  // Zero lies below the minimum and needs its own exception; it is stored as 0 and FrequencyLocked
  // turns it into the format's rate.
  if (hz != kFrequencyOriginal && (hz < kFrequencyMin || hz > kFrequencyMax)) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  frequency_ = hz;
  return true;
}

bool SoundBuffer::GetFrequency(uint32_t& out) const {
  if (!(flags_ & kBufferCtrlFrequency)) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  out = FrequencyLocked();
  return true;
}

uint32_t SoundBuffer::FrequencyLocked() const { return frequency_ ? frequency_ : format_.samplesPerSec; }

bool SoundBuffer::SetCurrentPosition(uint32_t bytes) {
  if (bytes >= size_) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  // Rounds down to a whole frame: with 4-byte frames, byte 10 becomes frame 2, which reads back as
  // byte 8.
  position_ = bytes / format_.blockAlign;
  return true;
}

// The source bytes one mixing block uses up. At 22050 Hz into a 44100 Hz mix with 512-frame blocks
// that is 256 frames, or 512 bytes of 16-bit mono. The cap at one frame less than the buffer keeps
// the write cursor from going right round onto the play cursor.
uint32_t SoundBuffer::WriteLeadBytesLocked() const {
  const double step = static_cast<double>(FrequencyLocked()) / mixer_->Rate();
  const uint64_t frames = static_cast<uint64_t>(std::ceil(mixer_->BlockFrames() * step));
  return static_cast<uint32_t>(std::min<uint64_t>(frames, frames_ - 1) * format_.blockAlign);
}

bool SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  const uint32_t p = static_cast<uint32_t>(position_) * format_.blockAlign;
  if (play) *play = p;
  if (write) {
    uint32_t w = p;
    if (playing_) w = static_cast<uint32_t>((static_cast<uint64_t>(p) + WriteLeadBytesLocked()) % size_);
    *write = w;
  }
  return true;
}

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                       uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1) return false;
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  if (locked_) return false;
  // The two flags set different values, length and offset, so they can be combined; the range
  // check has to follow both.
  if (flags & kLockEntireBuffer) bytes = size_;
  if (flags & kLockFromWriteCursor) {
    const uint32_t p = static_cast<uint32_t>(position_) * format_.blockAlign;
    offset = playing_ ? static_cast<uint32_t>((static_cast<uint64_t>(p) + WriteLeadBytesLocked()) % size_) : p;
  }
  if (offset >= size_ || bytes == 0 || bytes > size_) return false;
  // In a 1000-byte buffer, 300 bytes from offset 800 split into 200 up to the end and 100 from the
  // start.
  const uint32_t n1 = std::min(bytes, size_ - offset);
  const uint32_t n2 = bytes - n1;
  if (n2 > 0 && (!part2 || !bytes2)) return false;
  try {
    lockCopy_.resize(bytes);
  } catch (const std::exception&) {
    return false;
  }
  // The caller writes into a copy, so the mixer never reads a half-written
  // block; Unlock puts the copy in place.
  std::memcpy(lockCopy_.data(), data_->data() + offset, n1);
  // The copy begins with the current bytes, so whatever the caller leaves untouched is written
  // back as it was at the lock.
  if (n2) std::memcpy(lockCopy_.data() + n1, data_->data(), n2);
  locked_ = true;
  lockOffset_ = offset;
  lockBytes1_ = n1;
  lockBytes2_ = n2;
  *part1 = lockCopy_.data();
  *bytes1 = n1;
  if (part2) *part2 = n2 ? lockCopy_.data() + n1 : nullptr;
  if (bytes2) *bytes2 = n2;
  return true;
}

bool SoundBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  // The pointers must be the ones Lock gave out; on a mismatch the buffer stays locked.
  if (!locked_ || part1 != lockCopy_.data()) return false;
  if (bytes2 && part2 != lockCopy_.data() + lockBytes1_) return false;
  // The caller may report fewer bytes than it locked, and only those are written back; a larger
  // count is cut to the locked size.
  std::memcpy(data_->data() + lockOffset_, lockCopy_.data(), std::min(bytes1, lockBytes1_));
  if (bytes2) std::memcpy(data_->data(), lockCopy_.data() + lockBytes1_, std::min(bytes2, lockBytes2_));
  locked_ = false;
  if (lockCopy_.capacity() > kKeptLockCopy) {
    // clear alone keeps the memory, so the vector is also asked to shrink.
    lockCopy_.clear();
    lockCopy_.shrink_to_fit();
  }
  return true;
}

bool SoundBuffer::SetNotificationPositions(const NotifyPosition* positions, uint32_t count) {
  if (!(flags_ & kBufferCtrlPositionNotify)) return false;
  if (count > 0 && !positions) return false;
  // The list is checked and sorted before the lock is taken, so a bad entry leaves the old
  // positions in place and the mixer does not wait for the sort. A count of 0 removes all
  // positions.
  std::vector<Notify> list;
  try {
    list.reserve(count);
  } catch (const std::exception&) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (positions[i].offset >= size_ || !positions[i].event) return false;
    list.push_back({positions[i].offset / format_.blockAlign, positions[i].event});
  }
  // FireNotificationsLocked relies on this order; the stable sort keeps the caller's order for
  // positions on the same frame.
  std::stable_sort(list.begin(), list.end(), [](const Notify& a, const Notify& b) { return a.frame < b.frame; });
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  if (playing_) return false;
  // The guard is destroyed before list, so the old positions are freed after the lock is released.
  notifies_.swap(list);
  return true;
}

bool SoundBuffer::GetFormat(WaveFormat& out) const {
  out = format_;
  return true;
}

void SoundBuffer::Commit3DLocked() {
  if (has3D_) buffer3D_.active_ = buffer3D_.pending_;
}

void SoundBuffer::MixLocked(float* out, uint32_t frames, const ListenerParams& listener, uint32_t outputRate) {
  if (!playing_ || frames_ == 0) return;
  float gainL = VolumeToAmplitude(volume_);
  float gainR = gainL;
  if (flags_ & kBufferCtrlPan) {
    float pl, pr;
    PanToGains(pan_, pl, pr);
    gainL *= pl;
    gainR *= pr;
  }
  bool mixDown = false;
  if (has3D_ && buffer3D_.active_.mode != kMode3DDisable) {
    float sl, sr;
    Spatialize(listener, buffer3D_.active_, sl, sr);
    gainL *= sl;
    gainR *= sr;
    // A 3D sound comes from one point, so stereo data is averaged to one signal before the side
    // gains place it.
    mixDown = true;
  }

  MixState s{position_, static_cast<double>(FrequencyLocked()) / outputRate, frames_, looping_};
  const uint32_t startFrame = static_cast<uint32_t>(position_);
  PickMix(format_.bitsPerSample, format_.channels, mixDown)(data_->data(), out, frames, gainL, gainR, s);

  if (s.ended) {
    // The end counts as reaching frame 0 again, because the cursor returns there: a position at
    // frame 0 fires when a one-shot finishes.
    FireNotificationsLocked(startFrame, static_cast<uint64_t>(frames_) - startFrame);
    playing_ = false;
    position_ = 0.0;
    return;
  }
  // From frame 90 of 100, with one wrap and an end at frame 20, this is 100 + 20 - 90 = 30 frames.
  const uint64_t passed = s.wraps * frames_ + static_cast<uint32_t>(s.position) - startFrame;
  FireNotificationsLocked(startFrame, passed);
  position_ = s.position;
}

void SoundBuffer::FireNotificationsLocked(uint32_t startFrame, uint64_t framesPassed) {
  if (notifies_.empty() || framesPassed == 0) return;
  // A position fires when the cursor reaches it: it lies in
  // (start, start + passed], counted along the ring from the start.
  const size_t n = notifies_.size();
  size_t first = 0;
  while (first < n && notifies_[first].frame <= startFrame) ++first;
  // Starting at the first position after the cursor and going once round gives rising distances,
  // so the first one too far ends the search. Each position fires at most once per call, even if
  // the block wraps several times.
  for (size_t k = 0; k < n; ++k) {
    const Notify& note = notifies_[(first + k) % n];
    // With 100 frames and a start at 90, frame 95 is 5 away and frame 10 is 20 away; a position on
    // the start frame itself is a full turn of 100 away.
    const uint64_t distance =
        note.frame > startFrame ? note.frame - startFrame : static_cast<uint64_t>(note.frame) + frames_ - startFrame;
    if (distance > framesPassed) break;
    note.event->Set();
  }
}

}  // namespace platform::sound
