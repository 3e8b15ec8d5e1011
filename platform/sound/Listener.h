#pragma once
#include <cstdint>
#include <memory>

#include "platform/sound/SoundTypes.h"

namespace platform::sound {

class Mixer;

// The one 3D listener of a device, got from a primary buffer made with
// kBufferCtrl3D. Settings made with kApplyDeferred wait, with the deferred
// settings of every 3D buffer, for CommitDeferredSettings; Get returns the
// latest setting either way. Defaults: at the origin, still, looking along
// +z with +y up, all factors 1.
class Listener {
 public:
  explicit Listener(std::shared_ptr<Mixer> mixer);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool SetPosition(const Vector3& v, uint32_t apply);
  bool GetPosition(Vector3& out) const;
  bool SetVelocity(const Vector3& v, uint32_t apply);
  bool GetVelocity(Vector3& out) const;
  bool SetOrientation(const Vector3& front, const Vector3& top, uint32_t apply);
  bool GetOrientation(Vector3& front, Vector3& top) const;
  bool SetDistanceFactor(float f, uint32_t apply);
  bool GetDistanceFactor(float& out) const;
  bool SetRolloffFactor(float f, uint32_t apply);
  bool GetRolloffFactor(float& out) const;
  bool SetDopplerFactor(float f, uint32_t apply);
  bool GetDopplerFactor(float& out) const;
  bool CommitDeferredSettings();

 private:
  std::shared_ptr<Mixer> mixer_;
};

}  // namespace platform::sound
