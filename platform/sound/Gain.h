#pragma once
#include <cstdint>

#include "platform/sound/SoundTypes.h"

// The mixer's gains: volume and pan in hundredths of a decibel, and the 3D
// placement of a buffer against the listener.
namespace platform::sound {

// Amplitude factor of a volume: 0 (full) gives 1, -600 about one half,
// -10000 and below silence.
float VolumeToAmplitude(int32_t hundredthsOfDb);

// Channel factors of a pan: a positive pan lowers the left channel by that
// many hundredths of a decibel, a negative one the right channel; -10000
// and 10000 silence the other side completely.
void PanToGains(int32_t pan, float& left, float& right);

struct ListenerParams {
  Vector3 position;
  Vector3 velocity;
  Vector3 front{0.0f, 0.0f, 1.0f};
  Vector3 top{0.0f, 1.0f, 0.0f};
  float distanceFactor = 1.0f;
  float rolloffFactor = 1.0f;
  float dopplerFactor = 1.0f;
};

struct Buffer3DParams {
  Vector3 position;
  Vector3 velocity;
  float minDistance = kDefaultMinDistance;
  float maxDistance = kDefaultMaxDistance;
  uint32_t mode = kMode3DNormal;
};

// Channel factors of a 3D source (left-handed: x right, y up, z ahead).
// Within the minimum distance the source is at full volume; beyond it the
// amplitude falls as (minimum / distance) ^ rolloff, no further than at the
// maximum distance. The source is panned by the side it lies on; a source
// on the listener is centred. Mode disable gives 1 on both sides.
void Spatialize(const ListenerParams& listener, const Buffer3DParams& source, float& left, float& right);

}  // namespace platform::sound
