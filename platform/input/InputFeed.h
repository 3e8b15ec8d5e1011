#pragma once
#include "platform/input/DeviceStates.h"

namespace platform::input {

// Feed mode: devices created while it is on read this record instead of
// SDL, so tests and tools can put a frame's input in by hand. The record
// is process-wide and main-thread only.
struct InputFeed {
  bool foreground = true;  // the window counts as the foreground window
  uint8_t keys[kKeyCount] = {};
  MouseState mouse;
  JoystickState joystick;
  bool gameControllerAttached = false;  // read when the controller is enumerated and on every read
  // A lost device fails its reads and its acquire until the flag is cleared.
  bool keyboardLost = false;
  bool mouseLost = false;
  bool gameControllerLost = false;

  // Puts every field back to the values above (joystick centred, hats centred).
  void Reset();
  // Sets or clears one key byte.
  void SetKey(int keyCode, bool down);
};

// Switches feed mode on or off; turning it on also resets the feed.
void SetFeedMode(bool on);
bool IsFeedMode();
InputFeed& Feed();

}  // namespace platform::input
