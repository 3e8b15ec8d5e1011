/*
 * Keeps one process-wide map of names to decimal texts, converting on the way in and out.
 */
#include "core/CommandConstants.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

std::map<std::string, std::string>& Table() {
  static std::map<std::string, std::string> table;
  return table;
}

}  // namespace

void DefineConstant(const char* name, int32_t value) {
  if (!name) return;
  // Enough for -2147483648, eleven characters and a NUL.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  Table()[name] = text;
}

int32_t LookupConstant(const char* name) {
  if (!name) return 0;
  return std::atoi(Table()[name].c_str());
}
