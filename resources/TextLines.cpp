/*
 * Walks a text by characters rather than bytes, cuts it at each LF and appends the trimmed lines
 * to the caller's list.
 */
#include "resources/TextLines.h"

#include <cstring>

#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

void SplitTextLines(const char* text, size_t size, std::vector<std::string>& out) {
  if (!text) return;
  const void* nul = std::memchr(text, 0, size);
  const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
  size_t start = 0;
  size_t pos = 0;
  while (start < end) {
    while (pos < end && text[pos] != '\n') {
      pos += platform::os::IsCp932LeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
    }
    if (pos > end) pos = end;  // a lead byte at the very end has no trail byte
    std::string line(text + start, pos - start);
    StdUtils::Trim(line);
    out.push_back(std::move(line));
    // Steps over the LF; a LF ending the text adds no empty line, so "a", LF, "b", LF gives two.
    start = ++pos;
  }
}
