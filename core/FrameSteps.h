#pragma once

// The steps of one main-loop frame, told as each one ends to whoever
// listens (the frame benchmark, to name what made a frame long). Nobody
// listens by default, and then a step's end costs one test.
namespace frame_steps {

using Listener = void (*)(const char* step);
extern Listener g_Listener;

inline void End(const char* step) {
  if (g_Listener) g_Listener(step);
}

}  // namespace frame_steps
