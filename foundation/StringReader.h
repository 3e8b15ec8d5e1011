#pragma once
#include <cstdint>
#include <string>

namespace StdUtils {

// Hands out one character of a code page 932 text at a time, between an
// optional start and an optional end limit: a single byte as its value, a
// double-byte character as lead byte x 256 + trail byte. Used to type text
// out character by character. Positions are counted in characters.
class CStringReader {
 public:
  CStringReader() = default;
  virtual ~CStringReader();
  CStringReader(const CStringReader&) = delete;
  CStringReader& operator=(const CStringReader&) = delete;

  // 0 ok; 1 for a null or empty text, which changes nothing. Clears the
  // start and the end limit and rewinds.
  int SetText(const char* text);
  // Back to the start position (or the start of the text); end flag off.
  void Rewind();
  // The next character code; 0 without a text, once the end limit has been
  // passed, and at the end of the text (which also sets the end flag).
  uint32_t ReadChar();
  // The text from the position to its end (the end limit is not applied).
  void GetRest(std::string& out) const;
  // Starts after `count` characters: 0 ok; 1 when -1 or no text (start
  // cleared) or when the text is not that long (start unchanged). Rewinds.
  int SetStart(int count);
  // The character with index `index` is the last one read: 0 ok; 1 when -1
  // or no text (limit removed) or when the text is not that long (limit
  // unchanged). Does not rewind.
  int SetEnd(int index);

  bool IsEnd() const { return m_End != 0; }

  // Read directly by callers: set when the terminating NUL was reached.
  uint8_t m_End = 0;

 private:
  // The position after `count` characters, or null when the text has no
  // more than `count` characters.
  const char* Skip(int count) const;
  static size_t CharLength(const char* p);

  char* m_Text = nullptr;
  const char* m_Position = nullptr;
  const char* m_Limit = nullptr;
  const char* m_Start = nullptr;
};

}  // namespace StdUtils
