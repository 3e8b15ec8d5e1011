#pragma once
#include <string>

namespace platform::os {

// Text inside the engine is code page 932 (Shift_JIS) bytes; these convert
// at the edges (file names, window titles, console display, XML, Ogg tags).
// Bytes that cannot be converted become '?'; plain ASCII passes unchanged.
std::string Cp932ToUtf8(const std::string& text);
std::string Utf8ToCp932(const std::string& text);

// True when byte c starts a double-byte character in code page 932.
inline bool IsCp932LeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The length of the longest prefix of `text` of at most `limit` bytes that
// does not end inside a double-byte character.
inline size_t Cp932PrefixLength(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t i = 0;
  while (i < limit) {
    size_t step = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace platform::os
