#pragma once
#include <cstddef>
#include <cstring>

#include "foundation/StringUtils.h"
#include "platform/os/AsciiBytes.h"
#include "platform/os/Cp932.h"

namespace StdUtils {

// The most tokens a text of `len` bytes can split into at a delimiter of one
// byte: one more than that byte occurs (trail bytes counted too).
inline size_t MostTokens(const char* text, size_t len, char delimiter) {
  size_t count = 1;
  for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, delimiter, len - (at - text)))); ++at) {
    ++count;
  }
  return count;
}

// Splits the code page 932 text [source, source + len) at the delimiter
// (`dlen` bytes) into pieces trimmed of TAB, LF, CR and space, and hands each
// to `add(begin, length)` in order. A double-byte character is never split,
// so a delimiter is only found at a character boundary. There is always one
// piece more than delimiters found; an empty delimiter gives the whole text.
template <class Add>
void SplitTokens(const char* source, size_t len, const char* delimiter, size_t dlen, Add&& add) {
  auto piece = [&](size_t begin, size_t end) {
    while (begin < end && IsTrimSpace(source[begin])) ++begin;
    while (end > begin && IsTrimSpace(source[end - 1])) --end;
    add(source + begin, end - begin);
  };
  size_t start = 0;
  size_t i = 0;
  if (dlen == 1) {
    // One delimiter byte, never the trail byte of a double-byte character.
    const char d = delimiter[0];
    // A text without a double-byte character (the usual one) is asked once.
    const bool ascii = platform::os::IsAsciiBytes(source, len);
    while (i < len) {
      // Up to the next delimiter byte in one step when no double-byte
      // character lies before it (the usual text): every byte there is a
      // character of its own, so the delimiter stands at a character
      // boundary.
      const char* hit = static_cast<const char*>(std::memchr(source + i, d, len - i));
      const size_t next = hit ? static_cast<size_t>(hit - source) : len;
      if (ascii || platform::os::IsAsciiBytes(source + i, next - i)) {
        i = next;
        if (!hit) break;
        piece(start, i);
        start = ++i;
        continue;
      }
      // Otherwise character by character up to the next delimiter that
      // is no trail byte.
      while (i < len) {
        const char c = source[i];
        if (c == d) {
          piece(start, i);
          start = ++i;
          break;
        }
        i += platform::os::IsCp932LeadByte(static_cast<unsigned char>(c)) ? 2 : 1;
      }
    }
  } else if (dlen > 1) {
    while (i < len) {
      if (i + dlen <= len && std::memcmp(source + i, delimiter, dlen) == 0) {
        piece(start, i);
        i += dlen;
        start = i;
      } else if (platform::os::IsCp932LeadByte(static_cast<unsigned char>(source[i]))) {
        i += 2;
      } else {
        ++i;
      }
    }
  }
  // A lead byte at the very end steps past it.
  piece(start < len ? start : len, len);
}

}  // namespace StdUtils
