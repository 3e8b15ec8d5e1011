#pragma once
#include <cstdint>
#include <string>

#include "resources/TextPair.h"
#include "ui/UIControl.h"

// A text label: a Japanese and an English text, of which the renderer shows
// the one of the current language.
class CUIControlStatic : public CUIControl {
 public:
  CUIControlStatic();
  ~CUIControlStatic() override;

  void Draw2D() override;
  // Language 0 sets the English text, 1 the Japanese one; another value
  // changes nothing.
  void SetText(int32_t language, const std::string& text);

  TextPair m_Text;
};
