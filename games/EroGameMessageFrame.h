#pragma once
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "core/Position.h"
#include "render/TransparentInside.h"

class CEroGameController;
class CTexture;

// The message game's frame: types a message out one character a frame into
// up to 32 lines, with the speaker's name above it in window mode. Whether
// it shows as a window or over the whole screen is read from its owner.
class CEroGameMessageFrame : public CObject {
 public:
  static constexpr int kLineCount = 32;

  explicit CEroGameMessageFrame(CEroGameController* controller);
  ~CEroGameMessageFrame() override;

  // The typewriter: one character (two bytes for a double-byte one) a frame.
  void OnUpdate() override;
  void Draw2D() override;

  // The line that typing fills moves on by one. Past the last line the page
  // scrolls up by one line, so the line index never leaves the 32 lines.
  virtual void NextLine();
  // Empties the page, the name and the text; typing starts again on line 0.
  virtual void Clear();

  // A new message. In window mode a page with a name or a text is cleared
  // first; in full-screen mode the text goes on from the current line.
  void SetText(const std::string& name, const std::string& text);
  // The whole text has been typed.
  bool IsTyped() const { return m_TypedCount >= static_cast<int32_t>(m_Text.size()); }

  CEroGameController* m_pController;  // the owner; not owned
  int32_t m_LineIndex = 0;
  std::string m_Text;
  std::string m_Name;
  int32_t m_TypedCount = 0;
  std::string m_Lines[kLineCount];
  CPosition2D m_TextOffset;
  CTexture* m_pBackTexture = nullptr;   // "erogeframe_back", the resource manager's
  CTexture* m_pFrontTexture = nullptr;  // "erogeframe_front", the resource manager's
  // The number of the device texture the front picture's transparent
  // middle was worked out for (a reload makes another), and that middle.
  uint64_t m_FrontSerial = 0;
  TransparentArea m_FrontTransparent;
};
