#pragma once
#include <cstddef>
#include <cstring>

#include "foundation/StringUtils.h"
#include "platform/os/AsciiBytes.h"
#include "platform/os/Cp932.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace StdUtils {

// The most tokens a text of `len` bytes can split into at a delimiter of one
// byte: one more than that byte occurs (trail bytes counted too). `ascii`,
// when given, tells whether no byte is 0x80 or above (then the count is
// exact). One pass, sixteen bytes at a time where the machine has them.
inline size_t MostTokens(const char* text, size_t len, char delimiter, bool* ascii = nullptr) {
  size_t count = 1;
  size_t i = 0;
  unsigned char high = 0;
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi8(delimiter);
  __m128i highs = _mm_setzero_si128();
  while (i + 16 <= len) {
    // Up to 255 rounds of byte counters, then summed.
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < 255 && i + 16 <= len; ++round, i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, want));
      highs = _mm_or_si128(highs, chunk);
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  if (_mm_movemask_epi8(highs) != 0) high = 0x80;
#endif
  for (; i < len; ++i) {
    count += text[i] == delimiter ? 1 : 0;
    high |= static_cast<unsigned char>(text[i]);
  }
  if (ascii) *ascii = (high & 0x80) == 0;
  return count;
}

// Calls `at(position)` for every `byte` of the text, in order, looking at
// sixteen bytes at a time where the machine has them.
template <class At>
void ForEachByte(const char* text, size_t len, char byte, At&& at) {
  size_t base = 0;
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi8(byte);
  for (; base + 16 <= len; base += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + base));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, want)));
    while (mask) {
      at(base + static_cast<size_t>(__builtin_ctz(mask)));
      mask &= mask - 1;
    }
  }
#endif
  for (; base < len; ++base) {
    if (text[base] == byte) at(base);
  }
}

// Splits the code page 932 text [source, source + len) at the delimiter
// (`dlen` bytes) into pieces trimmed of TAB, LF, CR and space, and hands each
// to `add(begin, length)` in order. A double-byte character is never split,
// so a delimiter is only found at a character boundary. There is always one
// piece more than delimiters found; an empty delimiter gives the whole text.
// `ascii` is -1 when unknown, else whether the text has no byte of 0x80 or
// above (MostTokens tells it).
template <class Add>
void SplitTokens(const char* source, size_t len, const char* delimiter, size_t dlen, Add&& add, int ascii = -1) {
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
    // A text without a double-byte character (the usual one) is asked once,
    // and then every delimiter byte stands at a character boundary.
#if defined(__SSE2__)
    if (ascii < 0) {
      // Not known: sixteen bytes at a time, taking their delimiters while
      // none of the bytes so far is 0x80 or above (each a character of its
      // own); from the first such step on, the careful way below.
      const __m128i want = _mm_set1_epi8(d);
      for (; i + 16 <= len; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (_mm_movemask_epi8(chunk) != 0) break;
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, want)));
        while (mask) {
          const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
          piece(start, at);
          start = at + 1;
          mask &= mask - 1;
        }
      }
      ascii = 0;
    }
#else
    if (ascii < 0) ascii = platform::os::IsAsciiBytes(source, len) ? 1 : 0;
#endif
    if (ascii) {
      ForEachByte(source, len, d, [&](size_t at) {
        piece(start, at);
        start = at + 1;
      });
      i = len;
    }
    while (i < len) {
      // Up to the next delimiter byte in one step when no double-byte
      // character lies before it (the usual text): every byte there is a
      // character of its own, so the delimiter stands at a character
      // boundary.
      const char* hit = static_cast<const char*>(std::memchr(source + i, d, len - i));
      const size_t next = hit ? static_cast<size_t>(hit - source) : len;
      if (platform::os::IsAsciiBytes(source + i, next - i)) {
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
