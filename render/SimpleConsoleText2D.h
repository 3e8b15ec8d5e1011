#pragma once
#include <cstdint>

#include "core/Object.h"
#include "foundation/StringToken.h"

// A white text of one or more lines (split at the two characters "\n")
// that types itself out, one character every 9 frames, with a blinking
// block cursor; when the last line is out it ends over its fade length and
// its list deletes it. It never fades: it is drawn at full colour until it
// is dead.
class CSimpleConsoleText2D : public CObject {
 public:
  static constexpr int32_t kTypingInterval = 9;  // 60 frames x 0.15 s
  static constexpr int32_t kLineHeight = 16;
  static constexpr int32_t kCursorWidth = 10;

  CSimpleConsoleText2D();

  // Age + 1; unless dead the object step; while alive, on every ninth
  // frame, one more character, the next line or the end.
  int32_t Update() override;
  // The finished lines, the shown part of the current one and, while
  // typing, the cursor in the first half of every 30 frames.
  void Draw() override;

  // The text split into lines; typing starts at line 0.
  void SetText(const char* text);

  uint8_t m_Typing = 0;
  StdUtils::CStringToken m_Lines;
  int32_t m_LineIndex = 0;
  int32_t m_Shown = 0;       // bytes of the current line shown
  int32_t m_LineLength = 0;  // bytes of the current line
};
