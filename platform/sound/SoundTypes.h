#pragma once
#include <cstdint>

// Values and records of the sound device. The numbers of flags, modes and
// limits are the ones the sound code has always used, so buffer flags read
// the same here as they do in the engine's sound library.
namespace platform::sound {

// A PCM format: tag 1, 8 or 16 bits per sample, one or two channels.
struct WaveFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
};

inline constexpr uint16_t kFormatPcm = 1;

// Buffer capability flags.
inline constexpr uint32_t kBufferPrimary = 0x00000001;
inline constexpr uint32_t kBufferStatic = 0x00000002;
inline constexpr uint32_t kBufferLocHardware = 0x00000004;
inline constexpr uint32_t kBufferLocSoftware = 0x00000008;
inline constexpr uint32_t kBufferCtrl3D = 0x00000010;
inline constexpr uint32_t kBufferCtrlFrequency = 0x00000020;
inline constexpr uint32_t kBufferCtrlPan = 0x00000040;
inline constexpr uint32_t kBufferCtrlVolume = 0x00000080;
inline constexpr uint32_t kBufferCtrlPositionNotify = 0x00000100;
inline constexpr uint32_t kBufferStickyFocus = 0x00004000;
inline constexpr uint32_t kBufferGlobalFocus = 0x00008000;
inline constexpr uint32_t kBufferGetCurrentPosition2 = 0x00010000;

// What a secondary buffer is made from.
struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  const WaveFormat* format = nullptr;
};

// Sizes and ranges.
inline constexpr uint32_t kBufferSizeMin = 4;
inline constexpr uint32_t kBufferSizeMax = 0x0FFFFFFF;
inline constexpr int32_t kVolumeMin = -10000;  // hundredths of a decibel: silent
inline constexpr int32_t kVolumeMax = 0;       // full volume
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanCenter = 0;
inline constexpr int32_t kPanRight = 10000;
inline constexpr uint32_t kFrequencyOriginal = 0;
inline constexpr uint32_t kFrequencyMin = 100;
inline constexpr uint32_t kFrequencyMax = 200000;

// Play flags and status bits.
inline constexpr uint32_t kPlayLooping = 0x00000001;
inline constexpr uint32_t kStatusPlaying = 0x00000001;
inline constexpr uint32_t kStatusLooping = 0x00000004;

// Lock flags.
inline constexpr uint32_t kLockFromWriteCursor = 0x00000001;
inline constexpr uint32_t kLockEntireBuffer = 0x00000002;

// Cooperative levels.
inline constexpr int kLevelNormal = 1;
inline constexpr int kLevelPriority = 2;
inline constexpr int kLevelExclusive = 3;
inline constexpr int kLevelWritePrimary = 4;

// 3D processing modes of a buffer.
inline constexpr uint32_t kMode3DNormal = 0;
inline constexpr uint32_t kMode3DHeadRelative = 1;
inline constexpr uint32_t kMode3DDisable = 2;

// When a 3D setting takes effect: at once, or at the listener's commit.
inline constexpr uint32_t kApplyImmediate = 0;
inline constexpr uint32_t kApplyDeferred = 1;

inline constexpr float kDefaultMinDistance = 1.0f;
inline constexpr float kDefaultMaxDistance = 1000000000.0f;

// Thread priorities of the refill threads, in the usual steps around normal.
inline constexpr int kThreadPriorityIdle = -15;
inline constexpr int kThreadPriorityLowest = -2;
inline constexpr int kThreadPriorityBelowNormal = -1;
inline constexpr int kThreadPriorityNormal = 0;
inline constexpr int kThreadPriorityAboveNormal = 1;
inline constexpr int kThreadPriorityHighest = 2;
inline constexpr int kThreadPriorityTimeCritical = 15;

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace platform::sound
