/*
 * Stores keyed animations and samples their poses. RegisterAnimationSRTKeys checks the key lists
 * once, and the sampling code relies on that without checking again. To pose, a caller folds a
 * free-running position into the period with GetPeriodicPosition and passes the result to GetSRT,
 * which converts seconds to ticks and samples the three lists independently. The latest key of all
 * animations sets one period for the whole set.
 */
#include "platform/d3dx/AnimationSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3dx {

namespace {

// Equal neighbouring times pass, which allows a sudden jump. The negated comparison also refuses a
// NaN time next to another key.
template <typename Key>
bool Sorted(const std::vector<Key>& keys) {
  if (keys.empty()) return false;
  for (size_t i = 1; i < keys.size(); ++i)
    if (!(keys[i - 1].time <= keys[i].time)) return false;
  return true;
}

// The keys around `time` and the fraction between them.
template <typename Key>
void Around(const std::vector<Key>& keys, float time, size_t& a, size_t& b, float& s) {
  // Finds the first key later than the time. With keys at 0, 10 and 30, time 15 gives b = 2, a = 1
  // and s = 5 / 20 = 0.25. Where keys share a time, the last of them applies from that time on.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  if (it == keys.begin()) {
    a = b = 0;
    s = 0;
  } else if (it == keys.end()) {
    a = b = keys.size() - 1;
    s = 0;
  } else {
    b = static_cast<size_t>(it - keys.begin());
    a = b - 1;
    const float span = keys[b].time - keys[a].time;
    s = span > 0 ? (time - keys[a].time) / span : 0;
  }
}

Vector3 Sample(const std::vector<VectorKey>& keys, float time) {
  size_t a, b;
  float s;
  Around(keys, time, a, b, s);
  return Vec3Lerp(keys[a].value, keys[b].value, s);
}

Quaternion Sample(const std::vector<QuaternionKey>& keys, float time) {
  size_t a, b;
  float s;
  Around(keys, time, a, b, s);
  return a == b ? keys[a].value : QuaternionSlerp(keys[a].value, keys[b].value, s);
}

}  // namespace

gfx::Result AnimationSet::Create(const char* name, double ticksPerSecond, PlaybackType playback, AnimationSet** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  // Written this way to refuse NaN as well as zero and negatives; GetPeriod divides by this value.
  if (!(ticksPerSecond > 0)) return gfx::kInvalidCall;
  AnimationSet* s = new AnimationSet();
  s->name_ = name ? name : "";
  s->ticksPerSecond_ = ticksPerSecond;
  s->playback_ = playback;
  *out = s;
  return gfx::kOk;
}

double AnimationSet::GetPeriod() const { return lastKey_ / ticksPerSecond_; }

double AnimationSet::GetPeriodicPosition(double position) const {
  const double period = GetPeriod();
  // Without keys later than 0 the period is 0, and fmod would give NaN.
  if (!(period > 0) || !std::isfinite(position)) return 0;
  switch (playback_) {
    case PlaybackType::Once: return std::clamp(position, 0.0, period);
    case PlaybackType::PingPong: {
      // One cycle is there and back. With a period of 2, position 3 is past the turn and gives 4 -
      // 3 = 1; position -1 becomes 3 and also gives 1.
      double p = std::fmod(position, 2 * period);
      if (p < 0) p += 2 * period;
      return p > period ? 2 * period - p : p;
    }
    case PlaybackType::Loop:
    default: {
      // With a period of 2, position -0.5 gives 1.5, and exactly 2 gives 0, so a loop goes back to
      // the start at the last key's time.
      double p = std::fmod(position, period);
      if (p < 0) p += period;
      return p;
    }
  }
}

// The name points into the set's own storage, so registering another animation may invalidate it.
gfx::Result AnimationSet::GetAnimationNameByIndex(uint32_t index, const char** name) const {
  if (!name || index >= animations_.size()) return gfx::kInvalidCall;
  *name = animations_[index].name.c_str();
  return gfx::kOk;
}

gfx::Result AnimationSet::GetAnimationIndexByName(const char* name, uint32_t* index) const {
  if (!name || !index) return gfx::kInvalidCall;
  for (size_t i = 0; i < animations_.size(); ++i)
    if (animations_[i].name == name) {
      *index = static_cast<uint32_t>(i);
      return gfx::kOk;
    }
  return gfx::kNotAvailable;
}

gfx::Result AnimationSet::GetSRT(double periodicPosition, uint32_t animation, Vector3* scale, Quaternion* rotation,
                                 Vector3* translation) const {
  if (animation >= animations_.size()) return gfx::kInvalidCall;
  const Animation& a = animations_[animation];
  const float t = static_cast<float>(periodicPosition * ticksPerSecond_);
  if (scale) *scale = Sample(a.scales, t);
  if (rotation) *rotation = Sample(a.rotations, t);
  if (translation) *translation = Sample(a.translations, t);
  return gfx::kOk;
}

gfx::Result AnimationSet::RegisterAnimationSRTKeys(const char* name, std::vector<VectorKey> scales,
                                                   std::vector<QuaternionKey> rotations,
                                                   std::vector<VectorKey> translations, uint32_t* index) {
  if (!name || !Sorted(scales) || !Sorted(rotations) || !Sorted(translations)) return gfx::kInvalidCall;
  // Must run before the lists are moved away below. Animations ending at ticks 30 and 48 give 48,
  // a period of 2 seconds at 24 ticks per second; the shorter one holds its last pose meanwhile.
  lastKey_ = std::max({lastKey_, scales.back().time, rotations.back().time, translations.back().time});
  if (index) *index = static_cast<uint32_t>(animations_.size());
  animations_.push_back({name, std::move(scales), std::move(rotations), std::move(translations)});
  return gfx::kOk;
}

}  // namespace d3dx
