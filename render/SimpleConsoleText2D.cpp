/*
 * Types a text out line by line: SetText splits it and rewinds, Update moves the line index and
 * shown count, and Draw reads both.
 */
#include "render/SimpleConsoleText2D.h"

#include <string>

#include "render/BitmapControler.h"
#include "render/OverlayStates.h"

CSimpleConsoleText2D::CSimpleConsoleText2D() = default;

void CSimpleConsoleText2D::SetText(const char* text) {
  // The separator is a backslash followed by the letter n, not a newline character; a null text is
  // treated as empty.
  m_Lines.Tokenize(text ? text : "", "\\n");
  m_LineIndex = 0;
  m_Shown = 0;
  m_LineLength = static_cast<int32_t>(m_Lines.GetString(0).size());
}

int32_t CSimpleConsoleText2D::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) OnUpdate();
  if (m_State == OBJECT_ALIVE && m_Age % kTypingInterval == 0) {
    if (m_Shown < m_LineLength) {
      ++m_Shown;
    } else if (static_cast<size_t>(m_LineIndex) + 1 < m_Lines.Count()) {
      // A full line waits one more interval before the next starts: three characters take three
      // ticks, the fourth switches lines.
      ++m_LineIndex;
      m_Shown = 0;
      m_LineLength = static_cast<int32_t>(m_Lines.GetString(static_cast<uint32_t>(m_LineIndex)).size());
    } else {
      End(m_FadeLength, 0);
    }
  }
  return m_State;
}

void CSimpleConsoleText2D::Draw() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  const int32_t x = static_cast<int32_t>(m_Position.x);
  const int32_t y = static_cast<int32_t>(m_Position.y);
  for (int32_t i = 0; i < m_LineIndex; ++i)
    bc->DrawAsciiTextAt(x, y + kLineHeight * i, m_Lines.GetString(static_cast<uint32_t>(i)).c_str(), 1.0f, 1.0f,
                        1.0f, 1.0f, 0);
  const std::string current = m_Lines.GetString(static_cast<uint32_t>(m_LineIndex));
  const std::string shown = current.substr(0, static_cast<size_t>(m_Shown));
  bc->DrawAsciiTextAt(x, y + kLineHeight * m_LineIndex, shown.c_str(), 1.0f, 1.0f, 1.0f, 1.0f, 0);
  // Ages 0 to 15 of each 30 show the cursor: 16 frames on, 14 off.
  if (m_Typing && m_Age % 30 <= 15) {
    SetOverlayFillStates();
    bc->FillRect(x + kCursorWidth * m_Shown, y + kLineHeight * m_LineIndex, kCursorWidth, kLineHeight, 1.0f, 1.0f,
                 1.0f, 1.0f);
  }
}
