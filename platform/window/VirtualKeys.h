#pragma once

namespace platform::window {

// Windows virtual-key numbers the engine tests for.
enum VirtualKey : int {
  VK_BACK_KEY = 0x08, VK_TAB_KEY = 0x09, VK_RETURN_KEY = 0x0D, VK_SHIFT_KEY = 0x10,
  VK_CONTROL_KEY = 0x11, VK_MENU_KEY = 0x12, VK_ESCAPE_KEY = 0x1B, VK_SPACE_KEY = 0x20,
  VK_LEFT_KEY = 0x25, VK_UP_KEY = 0x26, VK_RIGHT_KEY = 0x27, VK_DOWN_KEY = 0x28,
  VK_F1_KEY = 0x70, VK_F11_KEY = 0x7A, VK_F12_KEY = 0x7B,
};

// The virtual-key number of an SDL scancode (0 for keys without one).
int VirtualKeyFromScancode(int scancode);

}  // namespace platform::window
