#pragma once
#include <string>

namespace platform::text {

// UTF-8 to code points; a malformed sequence gives U+FFFD for its first
// byte and decoding goes on after it.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace platform::text
