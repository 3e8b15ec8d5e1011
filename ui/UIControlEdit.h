#pragma once
#include <cstdint>
#include <string>

#include "ui/UIControl.h"

// A one-line text entry of at most 16 characters, typed from the keyboard's
// key codes: letters (upper case with the left Shift), digits of the main
// row and the numeric pad, the caret moved with Left and Right, Delete and
// Backspace. A key held past the input controller's hold threshold repeats
// every second frame. In password mode the text shows as "*".
class CUIControlEdit : public CUIControl {
 public:
  static constexpr size_t kMaxLength = 16;

  CUIControlEdit();
  ~CUIControlEdit() override;

  // The object's update, then the repeat phase: 1 on frames of even age.
  void OnUpdate() override;
  void Draw2D() override;
  // The first typed key of the frame, in the order Right, Left, Delete,
  // Backspace, the letters, the digits.
  void OnInput(CInputController* input) override;

  void Clear();
  const std::string& Text() const { return m_Text; }
  void SetText(const std::string& text);

  int32_t m_Caret = 0;
  std::string m_Text;
  uint8_t m_CaretVisible = 0;
  uint8_t m_RepeatPhase = 0;
  uint8_t m_Password = 0;

 private:
  void ClampCaret();
  void Insert(char c);
};
