#pragma once
#include <cstddef>
#include <string>

class CConsoleHistory;
class CAutoComplete;

// The console's one-line edit box as a model: code page 932 text of at
// most 511 bytes and a caret (a byte offset at a character boundary), with
// the keys an edit box handles itself.
class ConsoleEditText {
 public:
  static constexpr size_t kLimit = 511;

  const std::string& Text() const { return m_Text; }
  size_t Caret() const { return m_Caret; }
  // Replaces the text (cut to the limit); the caret goes to the start, as
  // it does when a window's text is set.
  void SetText(const std::string& text);
  // Typed text at the caret; what does not fit within the limit is dropped.
  void Insert(const std::string& text);
  // The edit box's own key handling: Left, Right (and Up, Down, which a
  // one-line box takes as Left and Right), Home, End, Backspace, Delete.
  void DefaultKey(int virtualKey);

 private:
  size_t PrevBoundary(size_t pos) const;
  size_t NextBoundary(size_t pos) const;

  std::string m_Text;
  size_t m_Caret = 0;
};

// The console edit box's key-down procedure: Enter runs the line and
// records it, Esc hides the console, Up and Down walk the history, Tab
// completes a word, and every key but Up, Down and End puts the history
// cursor back after the newest line.
class CConsoleEdit {
 public:
  using LineCallback = void (*)(const char* line);
  using HideCallback = void (*)();

  CConsoleEdit(CConsoleHistory* history, const CAutoComplete* words, LineCallback submit, HideCallback hide);

  void KeyDown(int virtualKey);
  void TextInput(const std::string& textCp932) { m_Edit.Insert(textCp932); }

  ConsoleEditText& Edit() { return m_Edit; }
  const ConsoleEditText& Edit() const { return m_Edit; }

 private:
  // Sets the text and sends End, which puts the caret after it.
  void Recall(const std::string& line);

  ConsoleEditText m_Edit;
  CConsoleHistory* m_History;
  const CAutoComplete* m_Words;
  LineCallback m_Submit;
  HideCallback m_Hide;
};
