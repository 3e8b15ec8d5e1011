/*
 * Sets and reads the listener parameters kept in the mixer, under the mixer's lock. There are two
 * copies: an accepted setting goes to the pending one, and an immediate setting also to the active
 * one used for mixing, while the getters read the pending one. A commit copies the whole pending
 * set over the active one. A Listener holds only its share in the mixer, so two of them on one
 * mixer see the same values.
 */
#include "platform/sound/Listener.h"

#include <mutex>

#include "platform/sound/Mixer.h"

namespace platform::sound {
namespace {

// Applies the same edit to one or both copies. An edit touches only its own fields, so an
// immediate position leaves an earlier deferred velocity waiting. An unknown apply value is
// refused before anything changes.
template <typename F>
bool Change(Mixer& mixer, uint32_t apply, F&& change) {
  if (apply != kApplyImmediate && apply != kApplyDeferred) return false;
  std::lock_guard<std::mutex> guard(mixer.Lock());
  change(mixer.PendingListener());
  if (apply == kApplyImmediate) change(mixer.ActiveListener());
  return true;
}

// The caller's output is filled while the lock is held, so a vector is not seen half changed.
template <typename F>
bool Read(Mixer& mixer, F&& read) {
  std::lock_guard<std::mutex> guard(mixer.Lock());
  read(mixer.PendingListener());
  return true;
}

}  // namespace

Listener::Listener(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
Listener::~Listener() = default;

bool Listener::SetPosition(const Vector3& v, uint32_t apply) {
  return Change(*mixer_, apply, [&](ListenerParams& p) { p.position = v; });
}
bool Listener::GetPosition(Vector3& out) const {
  return Read(*mixer_, [&](const ListenerParams& p) { out = p.position; });
}
bool Listener::SetVelocity(const Vector3& v, uint32_t apply) {
  return Change(*mixer_, apply, [&](ListenerParams& p) { p.velocity = v; });
}
bool Listener::GetVelocity(Vector3& out) const {
  return Read(*mixer_, [&](const ListenerParams& p) { out = p.velocity; });
}
bool Listener::SetOrientation(const Vector3& front, const Vector3& top, uint32_t apply) {
  return Change(*mixer_, apply, [&](ListenerParams& p) {
    p.front = front;
    p.top = top;
  });
}
bool Listener::GetOrientation(Vector3& front, Vector3& top) const {
  return Read(*mixer_, [&](const ListenerParams& p) {
    front = p.front;
    top = p.top;
  });
}
bool Listener::SetDistanceFactor(float f, uint32_t apply) {
  // Negated so that NaN is refused along with zero and negative values.
  if (!(f > 0.0f)) return false;
  return Change(*mixer_, apply, [&](ListenerParams& p) { p.distanceFactor = f; });
}
bool Listener::GetDistanceFactor(float& out) const {
  return Read(*mixer_, [&](const ListenerParams& p) { out = p.distanceFactor; });
}
bool Listener::SetRolloffFactor(float f, uint32_t apply) {
  if (!(f >= 0.0f && f <= 10.0f)) return false;
  return Change(*mixer_, apply, [&](ListenerParams& p) { p.rolloffFactor = f; });
}
bool Listener::GetRolloffFactor(float& out) const {
  return Read(*mixer_, [&](const ListenerParams& p) { out = p.rolloffFactor; });
}
bool Listener::SetDopplerFactor(float f, uint32_t apply) {
  if (!(f >= 0.0f && f <= 10.0f)) return false;
  return Change(*mixer_, apply, [&](ListenerParams& p) { p.dopplerFactor = f; });
}
bool Listener::GetDopplerFactor(float& out) const {
  return Read(*mixer_, [&](const ListenerParams& p) { out = p.dopplerFactor; });
}

bool Listener::CommitDeferredSettings() {
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  // CommitLocked takes no lock itself: std::mutex is not recursive, so it relies on the guard
  // above.
  mixer_->CommitLocked();
  return true;
}

}  // namespace platform::sound
