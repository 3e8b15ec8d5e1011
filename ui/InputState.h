#pragma once
#include <cstdint>

// One player's input for one frame: sixteen logical buttons (0 or 1), the
// two direction axes and the mouse movement. Also the frame record of
// replay files.
struct CInputState {
  static constexpr int kButtonCount = 16;

  uint8_t m_Buttons[kButtonCount] = {};
  int32_t m_X = 0;        // negative left, positive right
  int32_t m_Y = 0;        // positive up, negative down
  int32_t m_MouseDX = 0;  // mouse movement this frame
  int32_t m_MouseDY = 0;  // positive downwards

  void Clear() { *this = CInputState{}; }
};
