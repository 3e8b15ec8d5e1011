#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace StdUtils {

// Splits a code page 932 text at a delimiter string into trimmed tokens and
// hands them out with typed getters. A double-byte character is never split,
// so a delimiter is only found at a character boundary.
//
// Indexes are unsigned; an index at or beyond the token count is out of
// range. The plain getters then give 0, false or the empty text; the
// reporting getters (GetValue*) write "<getter> - Invalid ID" with the
// source text and return the caller's default.
class CStringToken {
 public:
  CStringToken() = default;
  virtual ~CStringToken() = default;

  // Splits `text` at `delimiter`; returns the token count (delimiters found
  // plus one). A null text clears the tokens, keeps the old source text and
  // returns 0. An empty delimiter gives the whole text as one token. The
  // flags are accepted and ignored.
  uint32_t Tokenize(const char* text, const char* delimiter, bool flag1 = false, bool flag2 = false,
                    bool flag3 = false);
  // The same; the text is NUL-terminated, size and flag are ignored.
  uint32_t TokenizeBuffer(const char* text, size_t size, const char* delimiter, bool flag = false);
  // Appends a copy of `text` as a further token, untrimmed.
  void AddToken(const char* text);

  int32_t ResetIndex() { return m_Index = 0; }
  int32_t NextIndex() { return ++m_Index; }

  int32_t GetInt(int32_t& out, uint32_t index) const;
  float GetFloat(float& out, uint32_t index) const;
  // True for exactly "true" or "TRUE", or a non-zero atoi value.
  bool GetBool(bool& out, uint32_t index) const;
  void GetString(std::string& out, uint32_t index) const;
  std::string GetString(uint32_t index) const;

  int32_t GetValueInt(uint32_t index, int32_t defaultValue) const;
  float GetValueFloat(uint32_t index, float defaultValue) const;
  // True only for a non-zero atoi value ("true" gives false here).
  bool GetValueBool(uint32_t index, bool defaultValue) const;
  // The token's own text, valid until the next tokenizing or destruction.
  const char* GetValue(uint32_t index, const char* defaultValue) const;

  size_t Count() const { return m_Tokens.size(); }
  bool InRange(uint32_t index) const { return index < m_Tokens.size(); }

  // A free cursor for callers that walk the tokens one by one.
  int32_t m_Index = 0;
  // A copy of the last text given to Tokenize: the detail of the reports.
  std::string m_Source;
  // Always empty: what the copying GetString gives out of range.
  std::string m_Default;
  std::vector<std::string> m_Tokens;

 private:
  void Report(const char* message) const;
};

}  // namespace StdUtils
