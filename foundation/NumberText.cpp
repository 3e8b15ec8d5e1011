#include "foundation/NumberText.h"

#include <climits>
#include <cstddef>

namespace {

// isspace in the "C" locale.
inline bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Most numbers of the command language: an optional "-" and 1 to
// `maxDigits` plain decimal digits, nothing else. True with the digits'
// value and the sign; false for anything else, which the full reading
// takes.
inline bool PlainDigits(const char* s, const char* end, size_t maxDigits, uint64_t& value, bool& negative) {
  negative = s < end && *s == '-';
  s += negative ? 1 : 0;
  if (static_cast<size_t>(end - s) - 1 >= maxDigits) return false;
  uint64_t v = 0;
  for (; s < end; ++s) {
    const unsigned digit = static_cast<unsigned char>(*s) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

}  // namespace

namespace NumberText {

int32_t Int(const char* s, const char* end) {
  {
    // Nine digits fit in 32 bits.
    uint64_t plain;
    bool minus;
    if (PlainDigits(s, end, 9, plain, minus)) {
      const uint32_t low = static_cast<uint32_t>(plain);
      return static_cast<int32_t>(minus ? 0u - low : low);
    }
  }
  while (s < end && IsCSpace(*s)) ++s;
  bool negative = false;
  if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
  // Up to 18 digits cannot overflow.
  uint64_t value = 0;
  const char* quick = end - s > 18 ? s + 18 : end;
  for (; s < quick && IsDigit(*s); ++s) value = value * 10 + static_cast<uint64_t>(*s - '0');
  bool over = false;
  for (; s < end && IsDigit(*s); ++s) {
    const uint64_t digit = static_cast<uint64_t>(*s - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      over = true;
    } else {
      value = value * 10 + digit;
    }
  }
  // strtol clamps to long; atoi then keeps the low 32 bits.
  const uint64_t limit = negative ? static_cast<uint64_t>(LONG_MAX) + 1 : static_cast<uint64_t>(LONG_MAX);
  long result;
  if (over || value > limit) {
    result = negative ? LONG_MIN : LONG_MAX;
  } else {
    result = static_cast<long>(negative ? 0 - value : value);
  }
  return static_cast<int32_t>(result);
}

bool QuickReal(const char* begin, const char* end, double& out) {
  {
    // Fifteen digits are exact in a double.
    uint64_t plain;
    bool minus;
    if (PlainDigits(begin, end, 15, plain, minus)) {
      const double value = static_cast<double>(plain);
      out = minus ? -value : value;
      return true;
    }
  }
  const char* s = begin;
  while (s < end && IsCSpace(*s)) ++s;
  if (s == end) {
    out = 0.0;
    return true;
  }
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  // Digits with at most one point: the value is mantissa / 10^scale.
  uint64_t mantissa = 0;
  int digits = 0;  // significant digits kept, leading zeros not counted
  int scale = 0;
  bool any = false;
  bool point = false;
  for (; s < end; ++s) {
    const char c = *s;
    if (IsDigit(c)) {
      any = true;
      if (mantissa == 0 && c == '0') {
        if (point) ++scale;
        continue;
      }
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;  // "inf", "nan", ".", a lone sign: the library's
  // An exponent, or a hexadecimal number read as "0" and then "x".
  if (s < end && (*s == 'e' || *s == 'E' || *s == 'x' || *s == 'X')) return false;
  static const double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (scale > 22) return false;
  // Both exact in a double: the one division is correctly rounded, as the
  // library's conversion is.
  const double value = static_cast<double>(mantissa) / kTens[scale];
  out = negative ? -value : value;
  return true;
}

}  // namespace NumberText
