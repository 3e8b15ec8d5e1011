#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "resources/TextPair.h"

using StringTable = std::unordered_map<std::string, std::unique_ptr<TextPair>>;

// Reads a string table's text: code page 932 lines (SplitTextLines) of a
// key, the English text and the Japanese text separated by ","; further
// fields are ignored. Each line's record is entered under its key,
// replacing a record of the same key.
void ReadStringTable(const char* text, size_t size, StringTable& table);
