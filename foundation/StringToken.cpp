#include "foundation/StringToken.h"

#include <cstdlib>
#include <cstring>

#include "foundation/StdUtils.h"
#include "foundation/StringUtils.h"
#include "platform/os/AsciiBytes.h"
#include "platform/os/Cp932.h"

namespace StdUtils {
namespace {

// The piece [begin, end) of the text, trimmed, added as a token.
void AddTrimmed(std::vector<std::string>& tokens, const char* text, size_t begin, size_t end) {
  while (begin < end && IsTrimSpace(text[begin])) ++begin;
  while (end > begin && IsTrimSpace(text[end - 1])) --end;
  tokens.emplace_back(text + begin, end - begin);
}

}  // namespace

uint32_t CStringToken::Tokenize(const char* text, const char* delimiter, bool, bool, bool) {
  m_Tokens.clear();
  if (!text) return 0;
  m_Source = text;
  const char* const source = m_Source.data();
  const size_t len = m_Source.size();
  const size_t dlen = delimiter ? std::strlen(delimiter) : 0;
  size_t start = 0;
  size_t i = 0;
  if (dlen == 1) {
    // One delimiter byte, never the trail byte of a double-byte character.
    const char d = delimiter[0];
    // Room for every token at once: there are at most one more than the
    // delimiter bytes.
    size_t count = 1;
    for (const char* at = source; (at = static_cast<const char*>(std::memchr(at, d, len - (at - source)))); ++at) {
      ++count;
    }
    m_Tokens.reserve(count);
    while (i < len) {
      // Up to the next delimiter byte in one step when no double-byte
      // character lies before it (the usual text): every byte there is a
      // character of its own, so the delimiter stands at a character
      // boundary.
      const char* hit = static_cast<const char*>(std::memchr(source + i, d, len - i));
      const size_t next = hit ? static_cast<size_t>(hit - source) : len;
      if (platform::os::IsAsciiBytes(source + i, next - i)) {
        i = next;
        if (!hit) break;
        AddTrimmed(m_Tokens, source, start, i);
        start = ++i;
        continue;
      }
      // Otherwise character by character up to the next delimiter that
      // is no trail byte.
      while (i < len) {
        const char c = source[i];
        if (c == d) {
          AddTrimmed(m_Tokens, source, start, i);
          start = ++i;
          break;
        }
        i += platform::os::IsCp932LeadByte(static_cast<unsigned char>(c)) ? 2 : 1;
      }
    }
  } else if (dlen > 1) {
    while (i < len) {
      if (i + dlen <= len && std::memcmp(source + i, delimiter, dlen) == 0) {
        AddTrimmed(m_Tokens, source, start, i);
        i += dlen;
        start = i;
      } else if (platform::os::IsCp932LeadByte(static_cast<unsigned char>(source[i]))) {
        i += 2;
      } else {
        ++i;
      }
    }
  }
  // A lead byte at the very end steps past it.
  AddTrimmed(m_Tokens, source, start < len ? start : len, len);
  return static_cast<uint32_t>(m_Tokens.size());
}

uint32_t CStringToken::TokenizeBuffer(const char* text, size_t, const char* delimiter, bool) {
  return Tokenize(text, delimiter);
}

void CStringToken::AddToken(const char* text) { m_Tokens.emplace_back(text ? text : ""); }

int32_t CStringToken::GetInt(int32_t& out, uint32_t index) const {
  out = std::atoi(InRange(index) ? m_Tokens[index].c_str() : "");
  return out;
}

float CStringToken::GetFloat(float& out, uint32_t index) const {
  out = InRange(index) ? static_cast<float>(std::atof(m_Tokens[index].c_str())) : 0.0f;
  return out;
}

bool CStringToken::GetBool(bool& out, uint32_t index) const {
  out = false;
  if (InRange(index)) {
    const std::string& t = m_Tokens[index];
    out = t == "true" || t == "TRUE" || std::atoi(t.c_str()) != 0;
  }
  return out;
}

void CStringToken::GetString(std::string& out, uint32_t index) const {
  if (InRange(index)) {
    out = m_Tokens[index];
  } else {
    out.clear();
  }
}

std::string CStringToken::GetString(uint32_t index) const {
  return InRange(index) ? m_Tokens[index] : m_Default;
}

void CStringToken::Report(const char* message) const { GetStdUtils().Report(message, m_Source.c_str()); }

int32_t CStringToken::GetValueInt(uint32_t index, int32_t defaultValue) const {
  if (InRange(index)) return std::atoi(m_Tokens[index].c_str());
  Report("GetValueInt - Invalid ID");
  return defaultValue;
}

float CStringToken::GetValueFloat(uint32_t index, float defaultValue) const {
  if (InRange(index)) return static_cast<float>(std::atof(m_Tokens[index].c_str()));
  Report("GetValueFloat - Invalid ID");
  return defaultValue;
}

bool CStringToken::GetValueBool(uint32_t index, bool defaultValue) const {
  if (InRange(index)) return std::atoi(m_Tokens[index].c_str()) != 0;
  Report("GetValueBool - Invalid ID");
  return defaultValue;
}

const char* CStringToken::GetValue(uint32_t index, const char* defaultValue) const {
  if (InRange(index)) return m_Tokens[index].c_str();
  Report("GetValue - Invalid ID");
  return defaultValue;
}

}  // namespace StdUtils
