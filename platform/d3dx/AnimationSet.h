#pragma once
// A keyframed animation set: named animations (each named after the frame
// it moves) with scale, rotation and translation keys at times in ticks,
// interpolated linearly (rotations spherically) and held before the first
// and after the last key. The period runs from 0 to the latest key.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/Math.h"
#include "platform/gfx/device.h"

namespace d3dx {

enum class PlaybackType : uint32_t { Loop = 0, Once = 1, PingPong = 2 };

struct VectorKey {
  float time = 0;  // ticks
  Vector3 value;
};
struct QuaternionKey {
  float time = 0;
  Quaternion value;
};

class AnimationSet : public gfx::Object {
 public:
  static gfx::Result Create(const char* name, double ticksPerSecond, PlaybackType playback, AnimationSet** out);

  const char* GetName() const { return name_.c_str(); }
  double GetSourceTicksPerSecond() const { return ticksPerSecond_; }
  PlaybackType GetPlaybackType() const { return playback_; }
  // Seconds from 0 to the latest key.
  double GetPeriod() const;
  // A position in seconds within the period, as the playback type says:
  // looping wraps it (negative positions too), once holds it at the ends,
  // ping-pong runs back and forth.
  double GetPeriodicPosition(double position) const;

  uint32_t GetNumAnimations() const { return static_cast<uint32_t>(animations_.size()); }
  gfx::Result GetAnimationNameByIndex(uint32_t index, const char** name) const;
  gfx::Result GetAnimationIndexByName(const char* name, uint32_t* index) const;
  // The pose of one animation at a periodic position (seconds).
  gfx::Result GetSRT(double periodicPosition, uint32_t animation, Vector3* scale, Quaternion* rotation,
                     Vector3* translation) const;

  // Adds an animation; each list must be sorted by time and hold one key at
  // least. Returns its index in `index` (may be null).
  gfx::Result RegisterAnimationSRTKeys(const char* name, std::vector<VectorKey> scales,
                                       std::vector<QuaternionKey> rotations, std::vector<VectorKey> translations,
                                       uint32_t* index);

 private:
  AnimationSet() = default;
  struct Animation {
    std::string name;
    std::vector<VectorKey> scales;
    std::vector<QuaternionKey> rotations;
    std::vector<VectorKey> translations;
  };
  std::string name_;
  double ticksPerSecond_ = 1;
  PlaybackType playback_ = PlaybackType::Loop;
  float lastKey_ = 0;
  std::vector<Animation> animations_;
};

}  // namespace d3dx
