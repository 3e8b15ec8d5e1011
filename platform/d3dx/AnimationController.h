#pragma once
// The animation controller: named outputs (frame matrices it writes),
// registered animation sets, and tracks that each play one set with a
// weight, a speed, a position in seconds, a priority and an enable flag.
// AdvanceTime moves the global time and the position of every enabled
// track, then poses every output that an enabled track's set animates: the
// scale, rotation and translation of those tracks are mixed by their
// weights (normalised, so weights 0.3 and 0.7 and weights 3 and 7 pose
// alike) and written as scale x rotation x translation. Outputs no enabled
// track animates keep their matrix.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/AnimationSet.h"
#include "platform/d3dx/Math.h"
#include "platform/gfx/device.h"

namespace d3dx {

enum class TrackPriority : uint32_t { Low = 0, High = 1 };

struct TrackDesc {
  TrackPriority priority = TrackPriority::Low;
  float weight = 1;
  float speed = 1;
  double position = 0;  // seconds
  bool enable = true;
};

class AnimationController : public gfx::Object {
 public:
  static gfx::Result Create(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents,
                            AnimationController** out);

  uint32_t GetMaxNumAnimationOutputs() const { return maxOutputs_; }
  uint32_t GetMaxNumAnimationSets() const { return maxSets_; }
  uint32_t GetMaxNumTracks() const { return static_cast<uint32_t>(tracks_.size()); }
  uint32_t GetMaxNumEvents() const { return maxEvents_; }

  // The matrix the controller writes for the animations of that name.
  gfx::Result RegisterAnimationOutput(const char* name, Matrix* matrix);
  gfx::Result RegisterAnimationSet(AnimationSet* set);
  gfx::Result UnregisterAnimationSet(AnimationSet* set);
  uint32_t GetNumAnimationSets() const { return static_cast<uint32_t>(sets_.size()); }
  // The set comes with a reference the caller releases.
  gfx::Result GetAnimationSet(uint32_t index, AnimationSet** out) const;
  gfx::Result GetAnimationSetByName(const char* name, AnimationSet** out) const;

  gfx::Result SetTrackAnimationSet(uint32_t track, AnimationSet* set);
  gfx::Result GetTrackAnimationSet(uint32_t track, AnimationSet** out) const;
  gfx::Result SetTrackPriority(uint32_t track, TrackPriority priority);
  gfx::Result SetTrackWeight(uint32_t track, float weight);
  gfx::Result SetTrackSpeed(uint32_t track, float speed);
  gfx::Result SetTrackPosition(uint32_t track, double position);
  gfx::Result SetTrackEnable(uint32_t track, bool enable);
  gfx::Result SetTrackDesc(uint32_t track, const TrackDesc& desc);
  gfx::Result GetTrackDesc(uint32_t track, TrackDesc* out) const;

  // Seconds; 0 poses the outputs at the tracks' positions as they are.
  gfx::Result AdvanceTime(double seconds);
  double GetTime() const { return time_; }
  gfx::Result ResetTime();

  // A controller with the same outputs and sets (sets are shared) and the
  // given maxima; the tracks that fit keep their settings.
  gfx::Result CloneAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                       uint32_t maxEvents, AnimationController** out) const;

 private:
  AnimationController() = default;
  ~AnimationController() override;
  struct Output {
    std::string name;
    Matrix* matrix;
  };
  struct Track {
    AnimationSet* set = nullptr;
    TrackDesc desc;
    std::vector<int32_t> animationOf;  // animation of each output in the set, -1 for none
  };
  void MapTrack(Track& t) const;

  uint32_t maxOutputs_ = 0;
  uint32_t maxSets_ = 0;
  uint32_t maxEvents_ = 0;
  double time_ = 0;
  std::vector<Output> outputs_;
  std::vector<AnimationSet*> sets_;
  std::vector<Track> tracks_;
};

}  // namespace d3dx
