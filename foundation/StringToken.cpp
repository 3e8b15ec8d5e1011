/*
 * Copies a text, splits the copy with SplitTokens and stores each trimmed piece as a string of its
 * own. The numeric getters convert with atoi or atof on each call, so a token that does not begin
 * with a number reads as 0. Out of range, the plain getters fall back silently, while the GetValue
 * family also reports through the live log object.
 */
#include "foundation/StringToken.h"

#include <cstdlib>
#include <cstring>

#include "foundation/StdUtils.h"
#include "foundation/TokenSplit.h"

namespace StdUtils {

// m_Index is left as it was, so a caller that walks the tokens resets it itself.
uint32_t CStringToken::Tokenize(const char* text, const char* delimiter, bool, bool, bool) {
  m_Tokens.clear();
  if (!text) return 0;
  m_Source = text;
  const size_t dlen = delimiter ? std::strlen(delimiter) : 0;
  // Room for every token at once.
  int ascii = -1;
  // "a, b,c" at "," holds two commas, so room for 3 tokens is reserved, and as plain ASCII it lets
  // SplitTokens skip the double-byte checks. Commas counted as trail bytes can only make the
  // reserve too large.
  if (dlen == 1) {
    bool plain = false;
    m_Tokens.reserve(MostTokens(m_Source.data(), m_Source.size(), delimiter[0], &plain));
    ascii = plain ? 1 : 0;
  }
  SplitTokens(
      m_Source.data(), m_Source.size(), delimiter, dlen,
      [this](const char* begin, size_t length) { m_Tokens.emplace_back(begin, length); }, ascii);
  return static_cast<uint32_t>(m_Tokens.size());
}

uint32_t CStringToken::TokenizeBuffer(const char* text, size_t, const char* delimiter, bool) {
  return Tokenize(text, delimiter);
}

// A null text still adds an empty token, so the count grows either way. m_Source is not extended.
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
    // The words match in exact case: "True" equals neither and atoi gives 0, so it reads false,
    // while "2" reads true.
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
  // Points into the stored string, so AddToken can end its life too: a growing vector may relocate
  // its strings.
  if (InRange(index)) return m_Tokens[index].c_str();
  Report("GetValue - Invalid ID");
  return defaultValue;
}

}  // namespace StdUtils
