#pragma once
#include <cstddef>

// Reads the lines of a command file from an open descriptor in one pass of
// large reads, handing each on in place: every line (of any length; the
// buffer grows to hold it) trimmed of TAB, LF, CR and space and without
// one ";" at its end, NUL-terminated. Empty lines are not handed on. The
// callback returns false to stop the reading.
using CommandLineCallback = bool (*)(void* context, char* line);
void ReadCommandLines(int fd, size_t readSize, CommandLineCallback each, void* context);
