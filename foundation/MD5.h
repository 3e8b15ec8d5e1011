#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// MD5 message digest (RFC 1321).
struct MD5_CTX {
  uint32_t state[4];
  uint32_t count[2];  // bit count, low word first
  unsigned char buffer[64];
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, size_t length);
// Writes the 16-byte digest and clears the context.
void MD5Final(unsigned char digest[16], MD5_CTX* context);
void MD5Transform(uint32_t state[4], const unsigned char block[64]);

namespace StdUtils {
// The digest of the text's bytes up to its NUL as 32 lower-case hexadecimal
// digits.
void GetMD5String(std::string& out, const char* text);
}  // namespace StdUtils
