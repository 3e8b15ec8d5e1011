/*
 * Trims whitespace and replaces text in place. Both trims narrow a begin and an end index towards
 * each other, so a text of whitespace alone becomes empty. The C string and integer forms of the
 * replacement convert their arguments and end in the std::string one.
 */
#include "foundation/StringUtils.h"

#include <cstdio>
#include <cstring>

namespace StdUtils {

void Trim(std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTrimSpace(text[begin])) ++begin;
  while (end > begin && IsTrimSpace(text[end - 1])) --end;
  if (begin == 0 && end == text.size()) return;
  text = text.substr(begin, end - begin);
}

void Trim(char* text) {
  if (!text) return;
  size_t len = std::strlen(text);
  size_t begin = 0;
  size_t end = len;
  while (begin < end && IsTrimSpace(text[begin])) ++begin;
  while (end > begin && IsTrimSpace(text[end - 1])) --end;
  // Source and target may overlap, which memcpy does not allow.
  if (begin > 0) std::memmove(text, text + begin, end - begin);
  text[end - begin] = '\0';
}

void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement) {
  if (find.empty()) return;
  size_t pos = 0;
  while ((pos = text.find(find, pos)) != std::string::npos) {
    text.replace(pos, find.size(), replacement);
    // Replacing "a" by "aa" in "aba" goes on at 2, finds the last "a" at 3 and ends with "aabaa".
    pos += replacement.size();
  }
}

void ReplaceAll(std::string& text, const char* find, const char* replacement) {
  if (!find) return;
  ReplaceAll(text, std::string(find), std::string(replacement ? replacement : ""));
}

void ReplaceAll(std::string& text, const char* find, int replacement) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", replacement);
  ReplaceAll(text, find, buf);
}

}  // namespace StdUtils
