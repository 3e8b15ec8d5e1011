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

}  // namespace platform::os
