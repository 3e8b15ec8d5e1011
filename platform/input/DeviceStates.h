#pragma once
#include <cstdint>

namespace platform::input {

// A key byte is 0x80 while the key is down, 0 otherwise.
inline constexpr int kKeyCount = 256;
inline constexpr uint8_t kPressed = 0x80;

// One read of the mouse: movement since the previous read in the device's
// relative units (one unit per pixel of motion, 120 per wheel notch), and
// the buttons left, right, middle and the first side button.
struct MouseState {
  int32_t x = 0;
  int32_t y = 0;  // positive downwards
  int32_t wheel = 0;  // positive away from the user
  uint8_t buttons[4] = {};
};

// One read of a game controller, laid out as the 80-byte joystick record
// that the engine keeps: axes in the range set for each axis (0..65535 until
// set), point-of-view hats in hundredths of a degree clockwise from up
// (kHatCentred when centred or absent), 32 button bytes.
struct JoystickState {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  int32_t rx = 0;
  int32_t ry = 0;
  int32_t rz = 0;
  int32_t sliders[2] = {};
  uint32_t hats[4] = {};
  uint8_t buttons[32] = {};
};
static_assert(sizeof(JoystickState) == 80);

inline constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

// The joystick axes, in the order of the record.
enum class Axis { X, Y, Z, RX, RY, RZ, Slider0, Slider1 };
inline constexpr int kAxisCount = 8;

}  // namespace platform::input
