/*
 * Turns logarithmic volume and pan, and 3D geometry, into linear factors for the left and right
 * channels, keeping no state between calls. Spatialize brings the source into the listener's axes,
 * takes a gain from its distance and a pan from its sideways share, and multiplies the two.
 * Velocities and the distance and Doppler factors play no part in it.
 */
#include "platform/sound/Gain.h"

#include <algorithm>
#include <cmath>

namespace platform::sound {
namespace {

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

bool Normalize(Vector3& v) {
  const float len = std::sqrt(Dot(v, v));
  // Written as a negation so that a NaN length fails too. On failure v is left unchanged.
  if (!(len > 1e-12f) || !std::isfinite(len)) return false;
  v = {v.x / len, v.y / len, v.z / len};
  return true;
}

}  // namespace

float VolumeToAmplitude(int32_t hundredthsOfDb) {
  if (hundredthsOfDb <= kVolumeMin) return 0.0f;
  if (hundredthsOfDb >= 0) return 1.0f;
  // Amplitude is 10 ^ (dB / 20) and the input is in hundredths: -2000 is -20 dB, which gives 0.1.
  return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

void PanToGains(int32_t pan, float& left, float& right) {
  left = 1.0f;
  right = 1.0f;
  if (pan > 0) left = VolumeToAmplitude(-pan);
  if (pan < 0) right = VolumeToAmplitude(pan);
}

void Spatialize(const ListenerParams& listener, const Buffer3DParams& source, float& left, float& right) {
  left = 1.0f;
  right = 1.0f;
  if (source.mode == kMode3DDisable) return;

  // The source in the listener's frame: x to the right, z ahead.
  Vector3 rel = source.position;
  if (source.mode != kMode3DHeadRelative) {
    Vector3 front = listener.front;
    if (!Normalize(front)) front = {0.0f, 0.0f, 1.0f};
    // top need not be at right angles to front, as the product ignores its part along front. When
    // the two are parallel, or top is zero, the y axis stands in, and the x axis when front is
    // vertical as well.
    Vector3 right3 = Cross(listener.top, front);
    if (!Normalize(right3)) {
      right3 = Cross({0.0f, 1.0f, 0.0f}, front);
      if (!Normalize(right3)) right3 = {1.0f, 0.0f, 0.0f};
    }
    const Vector3 up = Cross(front, right3);
    const Vector3 d = Sub(source.position, listener.position);
    rel = {Dot(d, right3), Dot(d, up), Dot(d, front)};
  }
  const float distance = std::sqrt(Dot(rel, rel));
  if (!std::isfinite(distance)) {
    left = right = 0.0f;
    return;
  }

  float gain = 1.0f;
  const float minDistance = std::max(source.minDistance, 1e-6f);
  // With minimum 1, rolloff 1 and distance 4 the gain is 0.25. A maximum at or below the minimum
  // turns the fall-off off altogether.
  const float clamped = std::min(distance, std::max(source.maxDistance, 0.0f));
  if (clamped > minDistance) {
    const float rolloff = std::max(listener.rolloffFactor, 0.0f);
    gain = std::pow(minDistance / clamped, rolloff);
  }

  float side = distance > 1e-6f ? std::clamp(rel.x / distance, -1.0f, 1.0f) : 0.0f;
  // Equal power across the arc, with the centre at full level on both sides.
  const float angle = (side + 1.0f) * 0.785398163f;
  // Side 0 is 45 degrees, and 1.414 * 0.707 gives 1 on both channels. Side 1 is 90 degrees: left
  // about 0, right capped at 1.
  left = gain * std::min(1.0f, 1.41421356f * std::cos(angle));
  right = gain * std::min(1.0f, 1.41421356f * std::sin(angle));
  // At 90 degrees rounding can put the cosine just below zero, which would flip the channel's
  // sign.
  left = std::max(left, 0.0f);
  right = std::max(right, 0.0f);
}

}  // namespace platform::sound
