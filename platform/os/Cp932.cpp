/*
 * Converts text between code page 932 and UTF-8 through two iconv descriptors, one per direction,
 * each opened at its first use and shared by later calls. Text comes back unchanged when its
 * descriptor could not be opened.
 */
#include "platform/os/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform::os {
namespace {

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// iconv descriptors are not thread-safe; each direction has its own lock.
struct Converter {
  iconv_t cd;
  std::mutex lock;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }

  std::string Run(const std::string& text) {
    if (IsAscii(text) || cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::lock_guard<std::mutex> guard(lock);
    // Clears any shift state the previous call left in the shared descriptor.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(text.size() * 2);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buf[512];
    while (inLeft > 0) {
      char* o = buf;
      size_t oLeft = sizeof buf;
      size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
      out.append(buf, static_cast<size_t>(o - buf));
      if (r == static_cast<size_t>(-1)) {
        // Only `buf` is full: `in` and `inLeft` have already moved past the converted part, so the
        // next round continues there.
        if (errno == E2BIG) continue;
        // Invalid or incomplete sequence: replace one byte and go on.
        out.push_back('?');
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }
};

Converter& ToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& FromUtf8() {
  static Converter c("CP932", "UTF-8");
  return c;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& text) { return ToUtf8().Run(text); }
std::string Utf8ToCp932(const std::string& text) { return FromUtf8().Run(text); }

}  // namespace platform::os
