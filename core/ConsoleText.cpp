#include "core/ConsoleText.h"

#include "platform/os/Cp932.h"

std::string TrimConsoleText(const std::string& text) {
  const char* ws = "\t\n\r ";
  size_t b = text.find_first_not_of(ws);
  if (b == std::string::npos) return std::string();
  size_t e = text.find_last_not_of(ws);
  return text.substr(b, e - b + 1);
}

std::vector<std::string> SplitConsoleText(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> out;
  if (delimiter.empty()) {
    out.push_back(TrimConsoleText(text));
    return out;
  }
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, delimiter.size(), delimiter) == 0) {
      out.push_back(TrimConsoleText(text.substr(start, i - start)));
      i += delimiter.size();
      start = i;
    } else {
      i += platform::os::IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
  }
  out.push_back(TrimConsoleText(text.substr(start < text.size() ? start : text.size())));
  return out;
}

std::string CutConsoleText(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t i = 0;
  while (i < limit) {
    size_t step = platform::os::IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return text.substr(0, i);
}
