/*
 * Blends keyframed sets into matrices that belong to the caller. Outputs and sets are registered,
 * a set is put on a track, and MapTrack then turns the output names into animation indices, so
 * that AdvanceTime can pose without comparing strings. That table is a snapshot: it is rebuilt
 * when a track gets a set or an output is added, so a set should have its animations before it
 * goes on a track. The sets list and the tracks each hold their own reference to a set, while
 * output matrices are held as plain pointers.
 */
#include "platform/d3dx/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3dx {

namespace {

// Tracks beyond this many are refused; the engine asks for one per set.
constexpr uint32_t kMaxTracks = 4096;

}  // namespace

gfx::Result AnimationController::Create(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                        uint32_t maxEvents, AnimationController** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  // Checked before anything is allocated, so a huge count fails with a result instead of in
  // resize.
  if (maxTracks > kMaxTracks) return gfx::kInvalidCall;
  AnimationController* c = new AnimationController();
  c->maxOutputs_ = maxOutputs;
  c->maxSets_ = maxSets;
  c->maxEvents_ = maxEvents;
  // The track count is fixed here, and the vector's size serves as the maximum. New tracks are
  // enabled but have no set, so they pose nothing.
  c->tracks_.resize(maxTracks);
  *out = c;
  return gfx::kOk;
}

// A set that is both registered and playing is released once for each of these holds.
AnimationController::~AnimationController() {
  for (Track& t : tracks_)
    if (t.set) t.set->Release();
  for (AnimationSet* s : sets_) s->Release();
}

void AnimationController::MapTrack(Track& t) const {
  // Refilled to the full output count with -1 first, so indices from a previous set cannot
  // survive.
  t.animationOf.assign(outputs_.size(), -1);
  if (!t.set) return;
  for (size_t o = 0; o < outputs_.size(); ++o) {
    uint32_t index = 0;
    if (gfx::Succeeded(t.set->GetAnimationIndexByName(outputs_[o].name.c_str(), &index)))
      t.animationOf[o] = static_cast<int32_t>(index);
  }
}

// Names must be unique. The matrix must outlive the use of this controller and of its clones,
// since AdvanceTime writes through the stored pointer.
gfx::Result AnimationController::RegisterAnimationOutput(const char* name, Matrix* matrix) {
  if (!name || !matrix) return gfx::kInvalidCall;
  if (outputs_.size() >= maxOutputs_) return gfx::kInvalidCall;
  for (const Output& o : outputs_)
    if (o.name == name) return gfx::kInvalidCall;
  outputs_.push_back({name, matrix});
  // The new output needs an entry in each track's table, including tracks that already play a set.
  for (Track& t : tracks_) MapTrack(t);
  return gfx::kOk;
}

gfx::Result AnimationController::RegisterAnimationSet(AnimationSet* set) {
  if (!set || sets_.size() >= maxSets_) return gfx::kInvalidCall;
  // Only the same object is refused. Two different sets may carry the same name, and
  // GetAnimationSetByName then returns the one registered first.
  if (std::find(sets_.begin(), sets_.end(), set) != sets_.end()) return gfx::kInvalidCall;
  set->AddRef();
  sets_.push_back(set);
  return gfx::kOk;
}

gfx::Result AnimationController::UnregisterAnimationSet(AnimationSet* set) {
  auto it = std::find(sets_.begin(), sets_.end(), set);
  if (it == sets_.end()) return gfx::kInvalidCall;
  // Tracks let go of the set first, so it stops playing as well. The list's own reference is
  // dropped last, which keeps the pointer valid until then.
  for (uint32_t i = 0; i < tracks_.size(); ++i)
    if (tracks_[i].set == set) SetTrackAnimationSet(i, nullptr);
  sets_.erase(it);
  set->Release();
  return gfx::kOk;
}

gfx::Result AnimationController::GetAnimationSet(uint32_t index, AnimationSet** out) const {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  if (index >= sets_.size()) return gfx::kInvalidCall;
  sets_[index]->AddRef();
  *out = sets_[index];
  return gfx::kOk;
}

gfx::Result AnimationController::GetAnimationSetByName(const char* name, AnimationSet** out) const {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  if (!name) return gfx::kInvalidCall;
  for (AnimationSet* s : sets_)
    if (std::strcmp(s->GetName(), name) == 0) {
      s->AddRef();
      *out = s;
      return gfx::kOk;
    }
  return gfx::kNotAvailable;
}

// The set need not be registered, because the track takes its own reference. Null empties the
// track; its weight, speed and position stay as they were.
gfx::Result AnimationController::SetTrackAnimationSet(uint32_t track, AnimationSet* set) {
  if (track >= tracks_.size()) return gfx::kInvalidCall;
  Track& t = tracks_[track];
  // The new reference is taken before the old one is dropped, so setting the same set again cannot
  // destroy it in between.
  if (set) set->AddRef();
  if (t.set) t.set->Release();
  t.set = set;
  MapTrack(t);
  return gfx::kOk;
}

gfx::Result AnimationController::GetTrackAnimationSet(uint32_t track, AnimationSet** out) const {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  // An empty track is reported as kInvalidCall, just like a bad index. On success the caller owns
  // a reference to release.
  if (track >= tracks_.size() || !tracks_[track].set) return gfx::kInvalidCall;
  tracks_[track].set->AddRef();
  *out = tracks_[track].set;
  return gfx::kOk;
}

gfx::Result AnimationController::SetTrackPriority(uint32_t track, TrackPriority priority) {
  if (track >= tracks_.size()) return gfx::kInvalidCall;
  tracks_[track].desc.priority = priority;
  return gfx::kOk;
}

gfx::Result AnimationController::SetTrackWeight(uint32_t track, float weight) {
  if (track >= tracks_.size()) return gfx::kInvalidCall;
  tracks_[track].desc.weight = weight;
  return gfx::kOk;
}

gfx::Result AnimationController::SetTrackSpeed(uint32_t track, float speed) {
  if (track >= tracks_.size()) return gfx::kInvalidCall;
  tracks_[track].desc.speed = speed;
  return gfx::kOk;
}

gfx::Result AnimationController::SetTrackPosition(uint32_t track, double position) {
  if (track >= tracks_.size()) return gfx::kInvalidCall;
  tracks_[track].desc.position = position;
  return gfx::kOk;
}

gfx::Result AnimationController::SetTrackEnable(uint32_t track, bool enable) {
  if (track >= tracks_.size()) return gfx::kInvalidCall;
  tracks_[track].desc.enable = enable;
  return gfx::kOk;
}

gfx::Result AnimationController::SetTrackDesc(uint32_t track, const TrackDesc& desc) {
  if (track >= tracks_.size()) return gfx::kInvalidCall;
  tracks_[track].desc = desc;
  return gfx::kOk;
}

gfx::Result AnimationController::GetTrackDesc(uint32_t track, TrackDesc* out) const {
  if (!out || track >= tracks_.size()) return gfx::kInvalidCall;
  *out = tracks_[track].desc;
  return gfx::kOk;
}

// Only the global time goes back to 0. Track positions are separate and keep their values.
gfx::Result AnimationController::ResetTime() {
  time_ = 0;
  return gfx::kOk;
}

gfx::Result AnimationController::AdvanceTime(double seconds) {
  // An infinite or NaN step would stay in the global time and the track positions for good.
  if (!std::isfinite(seconds)) return gfx::kInvalidCall;
  time_ += seconds;
  // Positions grow without wrapping; GetPeriodicPosition folds them when sampling. At speed 2, a
  // step of 0.5 moves a track by 1 second. Disabled tracks stand still.
  for (Track& t : tracks_)
    if (t.desc.enable) t.desc.position += seconds * t.desc.speed;
  for (size_t o = 0; o < outputs_.size(); ++o) {
    float total = 0;
    Vector3 scale, translation;
    // This is a running sum, so it starts from all zeros; an identity start would pull the mix
    // towards no rotation.
    Quaternion rotation(0, 0, 0, 0);
    Quaternion first;
    bool any = false;
    for (const Track& t : tracks_) {
      if (!t.desc.enable || !t.set || o >= t.animationOf.size() || t.animationOf[o] < 0) continue;
      // Negative and NaN weights become 0 and the track is skipped, though its position has
      // already moved.
      const float w = t.desc.weight > 0 ? t.desc.weight : 0.0f;
      if (w == 0) continue;
      Vector3 s, tr;
      Quaternion q;
      t.set->GetSRT(t.set->GetPeriodicPosition(t.desc.position), static_cast<uint32_t>(t.animationOf[o]), &s, &q,
                    &tr);
      if (!any) first = q;
      // Mix rotations on the side of the first one, so that q and -q (the
      // same rotation) do not cancel.
      if (QuaternionDot(first, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
      scale += s * w;
      translation += tr * w;
      rotation = {rotation.x + q.x * w, rotation.y + q.y * w, rotation.z + q.z * w, rotation.w + q.w * w};
      total += w;
      any = true;
    }
    // Scale and translation are divided by the total: weights 3 and 1 with x translations 0 and 8
    // sum to 8, and 8 / 4 gives 2. The rotation sum needs only normalising, as its length carries
    // no meaning.
    if (!any || !(total > 0)) continue;
    *outputs_[o].matrix = MatrixTransformation(scale / total, QuaternionNormalize(rotation), translation / total);
  }
  return gfx::kOk;
}

gfx::Result AnimationController::CloneAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                                          uint32_t maxEvents, AnimationController** out) const {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  // Outputs and sets must all fit, whereas a smaller track count is accepted and drops the tracks
  // at the end.
  if (maxOutputs < outputs_.size() || maxSets < sets_.size()) return gfx::kInvalidCall;
  AnimationController* c = nullptr;
  gfx::Result r = Create(maxOutputs, maxSets, maxTracks, maxEvents, &c);
  if (gfx::Failed(r)) return r;
  c->time_ = time_;
  // The matrix pointers are copied too, so both controllers write to the same matrices and the
  // last one advanced wins.
  c->outputs_ = outputs_;
  for (AnimationSet* s : sets_) c->RegisterAnimationSet(s);
  for (uint32_t i = 0; i < c->tracks_.size() && i < tracks_.size(); ++i) {
    c->SetTrackAnimationSet(i, tracks_[i].set);
    c->tracks_[i].desc = tracks_[i].desc;
  }
  for (Track& t : c->tracks_) c->MapTrack(t);
  *out = c;
  return gfx::kOk;
}

}  // namespace d3dx
