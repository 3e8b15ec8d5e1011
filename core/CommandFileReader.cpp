#include "core/CommandFileReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "foundation/StringUtils.h"

void ReadCommandLines(int fd, size_t readSize, CommandLineCallback each, void* context) {
  // Not cleared: only the bytes read are looked at.
  size_t capacity = (readSize ? readSize : 1) + 1;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t begin = 0;   // of the next line
  size_t filled = 0;  // bytes in the buffer
  bool atEnd = false;
  for (;;) {
    char* text = buffer.get();
    const char* feed = static_cast<const char*>(std::memchr(text + begin, '\n', filled - begin));
    size_t lineEnd;
    if (feed) {
      lineEnd = static_cast<size_t>(feed - text) + 1;
    } else if (!atEnd) {
      // The partial line moves to the front and more is read after it.
      std::memmove(text, text + begin, filled - begin);
      filled -= begin;
      begin = 0;
      if (filled == capacity - 1) {
        std::unique_ptr<char[]> larger(new char[capacity * 2]);
        std::memcpy(larger.get(), text, filled);
        buffer = std::move(larger);
        capacity *= 2;
      }
      const ssize_t n = ::read(fd, buffer.get() + filled, capacity - 1 - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        atEnd = true;
      } else {
        filled += static_cast<size_t>(n);
      }
      continue;
    } else if (begin < filled) {
      lineEnd = filled;  // the last line, without a line feed
    } else {
      break;
    }
    size_t b = begin;
    size_t e = lineEnd;
    begin = lineEnd;
    // Most lines end in CR LF or LF: stepped over at once.
    if (e - b >= 2 && text[e - 1] == '\n' && text[e - 2] == '\r') {
      e -= 2;
    } else if (e > b && text[e - 1] == '\n') {
      --e;
    }
    while (b < e && StdUtils::IsTrimSpace(text[b])) ++b;
    while (e > b && StdUtils::IsTrimSpace(text[e - 1])) --e;
    if (e > b && text[e - 1] == ';') --e;
    if (e == b) continue;
    text[e] = '\0';
    if (!each(context, text + b)) break;
  }
}
