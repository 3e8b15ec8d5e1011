/*
 * Maps linear volume and pan onto hundredths of a decibel and back. The linear setters convert
 * first and then call the derived class's SetVolume or SetPan; the getters read the device value
 * and leave `out` untouched when that fails.
 */
#include "sound/sslib2/SoundBuffer.h"

#include <algorithm>
#include <cmath>

namespace sslib2 {

// At v = -5000 the ratio is 0.5 and 5000 * log10(0.5) = -1505.15, floored to -1506. At v = -9999
// the formula gives about -20000, hence the clamp.
long CSoundBuffer::LinearToVolume(int v) {
  if (v <= -10000) return -10000;
  if (v >= 0) return 0;
  const double db = std::floor(5000.0 * std::log10((v + 10000) * 0.0001));
  return std::max(-10000L, static_cast<long>(db));
}

int CSoundBuffer::VolumeToLinear(long d) {
  if (d <= -10000) return -10000;
  if (d >= 0) return 0;
  return static_cast<int>(std::floor((std::pow(10.0, d * 0.0002) - 1.0) * 10000.0));
}

long CSoundBuffer::LinearToPan(int p) {
  if (p == 0) return 0;
  if (p >= 10000) return 10000;
  if (p <= -10000) return -10000;
  if (p < 0) return std::max(-10000L, static_cast<long>(std::floor(5000.0 * std::log10((p + 10000) * 0.0001))));
  const long b = -static_cast<long>(std::floor(5000.0 * std::log10((10000 - p) * 0.0001)));
  return std::min(b, 10000L);
}

// Floor works on a positive value for the right side and on a negative one for the left, so 1506
// becomes 5001 but -1506 becomes -5002.
int CSoundBuffer::PanToLinear(long d) {
  if (d == 0) return 0;
  if (d <= -10000) return -10000;
  if (d >= 10000) return 10000;
  if (d > 0) return static_cast<int>(std::floor((std::pow(10.0, -d * 0.0002) - 1.0) * -10000.0));
  return static_cast<int>(std::floor((std::pow(10.0, d * 0.0002) - 1.0) * 10000.0));
}

bool CSoundBuffer::SetVolumeLinear(int volume) { return SetVolume(LinearToVolume(volume)); }

bool CSoundBuffer::GetVolumeLinear(int& out) {
  long d = 0;
  if (!GetVolume(d)) return false;
  out = VolumeToLinear(d);
  return true;
}

bool CSoundBuffer::SetPanLinear(int pan) { return SetPan(LinearToPan(pan)); }

bool CSoundBuffer::GetPanLinear(int& out) {
  long d = 0;
  if (!GetPan(d)) return false;
  out = PanToLinear(d);
  return true;
}

}  // namespace sslib2
