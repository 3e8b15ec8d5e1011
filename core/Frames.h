#pragma once
#include <cstdint>

// Frame count of a time in seconds at the fixed 60 frames a second, in
// single precision and truncated toward zero, as every game and effect
// counts it.
inline int32_t Frames(float seconds) { return static_cast<int32_t>(60.0f * seconds); }
