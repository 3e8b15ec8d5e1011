#pragma once
#include <cstdint>

// The C library's atoi and atof over the bytes [begin, end) instead of a
// NUL-terminated text, with the same results: leading white space, a sign,
// the longest number the library would read, and for atoi the library's
// clamping to the range of long before the value is cut to 32 bits. They
// need no copy of the text and no call into the library for the short
// decimal numbers the command language is made of.
namespace NumberText {

int32_t Int(const char* begin, const char* end);
// False for the rare number this cannot give exactly (an exponent,
// hexadecimal, inf or nan, more than 15 digits): the caller asks atof.
bool QuickReal(const char* begin, const char* end, double& value);

}  // namespace NumberText
