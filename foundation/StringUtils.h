#pragma once
#include <string>

namespace StdUtils {

// Whitespace for every trim of the engine: TAB, LF, CR and space only.
inline bool IsTrimSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Removes leading and trailing whitespace in place; inner whitespace stays.
void Trim(std::string& text);
// The same on a NUL-terminated buffer, written back into it.
void Trim(char* text);

// Replaces every occurrence of `find`; the search goes on after the inserted
// replacement, so a replacement holding the searched text is not replaced
// again. An empty text to find changes nothing.
void ReplaceAll(std::string& text, const char* find, const char* replacement);
void ReplaceAll(std::string& text, const char* find, int replacement);
void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement);

}  // namespace StdUtils
