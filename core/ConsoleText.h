#pragma once
#include <string>
#include <vector>

// Text splitting for the console, its word lists and the command messages,
// by the engine tokenizer's rules: the text is cut at every occurrence of
// the delimiter found at a character boundary (a code page 932 lead byte
// and its trail byte are never split), each piece trimmed of TAB, LF, CR
// and space at both ends. N delimiters give N + 1 pieces; an empty text
// gives one empty piece. Splitting and trimming are the engine tokenizer's.
std::vector<std::string> SplitConsoleText(const std::string& text, const std::string& delimiter);
std::string TrimConsoleText(const std::string& text);

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a double-byte character.
std::string CutConsoleText(const std::string& text, size_t limit);
