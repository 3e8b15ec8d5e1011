#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Splits a code page 932 text into lines: a lead byte takes its trail byte
// with it, so a trail byte is never taken for a LF; a line ends at a LF
// (not part of the line) or at the end of the text, which is `size` bytes or
// the first NUL byte, whichever comes first. Every line is trimmed of TAB,
// LF, CR and space at both ends; an empty line counts as a line. The lines
// are appended to `out`.
void SplitTextLines(const char* text, size_t size, std::vector<std::string>& out);
