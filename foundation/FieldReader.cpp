/*
 * Cuts borrowed text into trimmed fields, one per call: position moves past each delimiter, and
 * the call that meets the end of the text sets the end flag, which makes later reads fail.
 */
#include "foundation/FieldReader.h"

#include <cstdlib>
#include <cstring>

#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

FieldReader::FieldReader(const char* t, size_t len, char delim)
    : text(t), length(len == std::string::npos ? (t ? std::strlen(t) : 0) : len), delimiter(delim) {}

bool FieldReader::ReadString(std::string& out) {
  if (end) return false;
  const size_t limit = text ? length : 0;
  const size_t start = position;
  size_t pos = position;
  while (pos < limit) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == static_cast<unsigned char>(delimiter)) {
      out.assign(text + start, pos - start);
      position = pos + 1;
      StdUtils::Trim(out);
      return true;
    }
    // A trail byte can equal the delimiter, so both bytes are skipped; a lead byte in last place
    // takes pos past limit.
    pos += platform::os::IsCp932LeadByte(c) ? 2 : 1;
  }
  if (start < limit) {
    out.assign(text + start, limit - start);
  } else {
    out.clear();
  }
  position = limit;
  end = 1;
  StdUtils::Trim(out);
  return true;
}

bool FieldReader::ReadInt(int32_t& out) {
  std::string field;
  if (!ReadString(field)) {
    out = 0;
    return false;
  }
  out = std::atoi(field.c_str());
  return true;
}
