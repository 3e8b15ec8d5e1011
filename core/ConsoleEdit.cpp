/*
 * Edits one line of code page 932 text and turns key presses into edits, history recall, word
 * completion and submitted lines. KeyDown does the console's own work for a key first, then hands
 * the key to the text's DefaultKey, except for Up. The caret moves by whole characters, so a
 * two-byte character is stepped over or erased as one.
 */
#include "core/ConsoleEdit.h"

#include "core/AutoComplete.h"
#include "core/ConsoleHistory.h"
#include "core/ConsoleText.h"
#include "platform/os/Cp932.h"
#include "platform/window/VirtualKeys.h"

namespace vk = platform::window;

namespace {
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkDelete = 0x2E;
}  // namespace

void ConsoleEditText::SetText(const std::string& text) {
  m_Text = CutConsoleText(text, kLimit);
  m_Caret = 0;
}

void ConsoleEditText::Insert(const std::string& text) {
  if (text.empty() || m_Text.size() >= kLimit) return;
  // The early return above keeps this subtraction from reaching zero or wrapping: with 509 bytes
  // held, 2 remain. The caret then advances by what was inserted, not by what was typed.
  std::string fit = CutConsoleText(text, kLimit - m_Text.size());
  m_Text.insert(m_Caret, fit);
  m_Caret += fit.size();
}

size_t ConsoleEditText::NextBoundary(size_t pos) const {
  if (pos >= m_Text.size()) return m_Text.size();
  size_t step = platform::os::IsCp932LeadByte(static_cast<unsigned char>(m_Text[pos])) ? 2 : 1;
  // A lead byte with no trail byte after it would step past the end, so the result is clamped to
  // the text's size.
  return pos + step > m_Text.size() ? m_Text.size() : pos + step;
}

// For "A" followed by a two-byte character and pos 3, the walk visits 0 and 1 and returns 1. At
// pos 0 it returns 0.
size_t ConsoleEditText::PrevBoundary(size_t pos) const {
  // Walk from the start: a trail byte can look like a lead byte.
  size_t i = 0, last = 0;
  while (i < pos) {
    last = i;
    i = NextBoundary(i);
  }
  return last;
}

void ConsoleEditText::DefaultKey(int virtualKey) {
  switch (virtualKey) {
    case vk::VK_LEFT_KEY:
    case vk::VK_UP_KEY:
      m_Caret = PrevBoundary(m_Caret);
      break;
    case vk::VK_RIGHT_KEY:
    case vk::VK_DOWN_KEY:
      m_Caret = NextBoundary(m_Caret);
      break;
    case kVkHome:
      m_Caret = 0;
      break;
    case kVkEnd:
      m_Caret = m_Text.size();
      break;
    case vk::VK_BACK_KEY:
      if (m_Caret > 0) {
        size_t from = PrevBoundary(m_Caret);
        m_Text.erase(from, m_Caret - from);
        m_Caret = from;
      }
      break;
    case kVkDelete:
      if (m_Caret < m_Text.size()) m_Text.erase(m_Caret, NextBoundary(m_Caret) - m_Caret);
      break;
    default:
      break;
  }
}

CConsoleEdit::CConsoleEdit(CConsoleHistory* history, const CAutoComplete* words, LineCallback submit,
                           HideCallback hide)
    : m_History(history), m_Words(words), m_Submit(submit), m_Hide(hide) {}

void CConsoleEdit::Recall(const std::string& line) {
  m_Edit.SetText(line);
  m_Edit.DefaultKey(kVkEnd);
}

void CConsoleEdit::KeyDown(int virtualKey) {
  switch (virtualKey) {
    case vk::VK_RETURN_KEY: {
      std::string line = m_Edit.Text();
      // Cleared before the line runs, so a repaint during the command shows an empty edit line;
      // `line` is a copy for that reason.
      m_Edit.SetText(std::string());
      if (!line.empty()) {
        if (m_Submit) m_Submit(line.c_str());
        if (m_History) m_History->Add(line, true);
      }
      if (m_History) m_History->ResetCursor();
      break;
    }
    case vk::VK_ESCAPE_KEY:
      if (m_Hide) m_Hide();
      if (m_History) m_History->ResetCursor();
      break;
    case vk::VK_UP_KEY:
      if (m_History) {
        std::string line = m_History->Prev();
        if (!line.empty()) Recall(line);
      }
      // Passed on, Up would act as Left and move the caret one character back from the end of the
      // recalled line. Down can be passed on, since a caret at the end stays there.
      return;  // not passed on
    case vk::VK_DOWN_KEY:
      if (m_History) {
        std::string line = m_History->Next();
        if (!line.empty()) Recall(line);
      }
      break;
    case kVkEnd:
      break;
    case vk::VK_TAB_KEY:
      if (m_History) m_History->ResetCursor();
      if (m_Words) {
        int index = 0;
        // The whole text is completed, not the word at the caret, and the result replaces all of
        // it.
        const char* word = m_Words->Complete(m_Edit.Text().c_str(), index);
        if (word && *word) Recall(word);
      }
      break;
    default:
      if (m_History) m_History->ResetCursor();
      break;
  }
  m_Edit.DefaultKey(virtualKey);
}
