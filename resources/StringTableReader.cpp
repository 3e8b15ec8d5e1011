/*
 * Turns each line of a string table, a blank one too, into a record the table owns; of lines with
 * the same key the last wins.
 */
#include "resources/StringTableReader.h"

#include <vector>

#include "foundation/FieldReader.h"
#include "resources/TextLines.h"

void ReadStringTable(const char* text, size_t size, StringTable& table) {
  std::vector<std::string> lines;
  SplitTextLines(text, size, lines);
  for (const std::string& line : lines) {
    FieldReader fields(line.c_str(), line.size(), ',');
    std::string key;
    fields.ReadString(key);
    auto pair = std::make_unique<TextPair>();
    // The third field is read only when the second was.
    if (fields.ReadString(pair->second)) fields.ReadString(pair->first);
    table[key] = std::move(pair);
  }
}
