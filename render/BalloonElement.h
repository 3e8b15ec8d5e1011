#pragma once
#include <cstdint>
#include <memory>

#include "core/Object.h"
#include "foundation/StringReader.h"

class CBalloon;
struct BalloonStyle;

// One speech balloon: its style's frame at its position, and its text typed
// into the layer's text texture one character every 3 frames.
class CBalloonElement : public CObject {
 public:
  static constexpr int32_t kTypingInterval = 3;  // 60 frames x 0.05 s
  static constexpr int32_t kTextSize = 32;
  static constexpr int32_t kLineStep = 36;

  CBalloonElement();
  ~CBalloonElement() override;

  // The object step, then the typewriter.
  void OnUpdate() override;
  // Cursor at the start, origin at the style's (left, top), first character.
  void Reset() override;
  // The style's frame at the position, its own size, white at 0.8.
  void Draw2D() override;

  // With x 0 in a centred style, x centres the whole text measured as one
  // line; otherwise x as given.
  void SetTextCursor(float x, float y);
  void SetText(const char* text);
  bool IsTextDone() const;

  StdUtils::CStringReader m_Text;
  float m_CursorX = 0.0f;
  float m_CursorY = 0.0f;
  // The style is shared with the layer, which keeps it alive while a
  // balloon points at it.
  std::shared_ptr<BalloonStyle> m_pStyle;
  float m_OriginX = 0.0f;
  float m_OriginY = 0.0f;
  CBalloon* m_pOwner = nullptr;
  int32_t m_CharIndex = 0;

 private:
  // Draws one character into the owner's text texture; the width used.
  int32_t DrawCharacter();
  bool m_HasText = false;
  bool m_Done = false;
};
