#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::os {

// True when no byte is 0x80 or above (no double-byte character, nothing to
// convert), looked at eight bytes at a time.
inline bool IsAsciiBytes(const char* text, size_t size) {
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    high |= word;
  }
  for (; i < size; ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080ull) == 0;
}

}  // namespace platform::os
