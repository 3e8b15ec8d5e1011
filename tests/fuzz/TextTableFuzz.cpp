// Feeds arbitrary text to the readers of line-based resources: a scenario's
// lines (the message game reads each one as fields split at ","), and a
// string table's records of key, English and Japanese text. No line or
// record holds more than the text did.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/StringToken.h"
#include "resources/StringTableReader.h"
#include "resources/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::vector<std::string> lines;
  SplitTextLines(text, size, lines);
  size_t total = 0;
  for (const std::string& line : lines) {
    total += line.size();
    StdUtils::CStringToken fields;
    fields.Tokenize(line.c_str(), ",");
    const std::string command = fields.GetString(0);
    fields.GetString(1);
    fields.GetString(2);
    fields.GetValueInt(1, 0);
    fields.GetValue(3, nullptr);
  }
  if (total > size) __builtin_trap();

  StringTable table;
  ReadStringTable(text, size, table);
  for (const auto& [key, pair] : table) {
    if (!pair || table.find(key) == table.end()) __builtin_trap();
    if (key.size() + pair->first.size() + pair->second.size() > size) __builtin_trap();
  }
  return 0;
}
