#include "core/CommandStatement.h"

#include <cstdlib>
#include <cstring>

#include "core/SceneAssembleror.h"
#include "foundation/NumberText.h"
#include "foundation/StdUtils.h"
#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

namespace {

inline void TrimSpan(const char* text, size_t& b, size_t& e) {
  while (b < e && StdUtils::IsTrimSpace(text[b])) ++b;
  while (e > b && StdUtils::IsTrimSpace(text[e - 1])) --e;
}

// What a byte means to the splitter: nothing, a separator, or the lead
// byte of a double-byte character (whose trail byte is never a separator).
enum ByteClass : uint8_t { kPlain = 0, kComma = 1, kLead = 2, kDot = 4 };

struct ByteClasses {
  uint8_t of[256];
  ByteClasses() : of() {
    for (int c = 0; c < 256; ++c) {
      of[c] = platform::os::IsCp932LeadByte(static_cast<unsigned char>(c)) ? kLead : kPlain;
    }
    of[static_cast<unsigned char>(',')] = kComma;
    of[static_cast<unsigned char>('.')] = kDot;
  }
};
const ByteClasses kByteClasses;

}  // namespace

CommandStatement::CommandStatement(const char* line, size_t length, CScript* script, CObject* owner,
                                   CSceneAssembleror* interpreter)
    : m_Line(line), m_Length(length), m_pScript(script), m_pOwner(owner), m_pInterpreter(interpreter) {
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(line);
  auto token = [&](size_t b, size_t e) {
    TrimSpan(line, b, e);
    m_Tokens.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  auto component = [&](size_t b, size_t e) {
    TrimSpan(line, b, e);
    m_Components.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  // The path up to the first ",", split at every "."; a lead byte takes its
  // trail byte with it (a lead byte at the very end steps past the end).
  size_t i = 0;
  size_t componentStart = 0;
  for (; i < length; ++i) {
    const uint8_t kind = kByteClasses.of[bytes[i]];
    if (kind == kPlain) continue;
    if (kind == kComma) break;
    if (kind == kDot) {
      component(componentStart, i);
      componentStart = i + 1;
    } else {
      ++i;
    }
  }
  if (i > length) i = length;
  component(componentStart, i);
  token(0, i);
  // Then the arguments, at every ",".
  while (i < length) {
    const size_t start = ++i;
    for (; i < length; ++i) {
      const uint8_t kind = kByteClasses.of[bytes[i]];
      if ((kind & (kComma | kLead)) == 0) continue;
      if (kind == kComma) break;
      ++i;
    }
    if (i > length) i = length;
    token(start, i);
  }
}

CommandStatement::~CommandStatement() {
  if (m_Pieces && m_Pieces != m_Inline) delete[] m_Pieces;
}

void CommandStatement::MakePieces() const {
  char* pieces = m_Length < sizeof m_Inline ? m_Inline : new char[m_Length + 1];
  std::memcpy(pieces, m_Line, m_Length);
  pieces[m_Length] = '\0';
  for (size_t n = 0; n < m_Tokens.size(); ++n) pieces[m_Tokens[n].begin + m_Tokens[n].length] = '\0';
  m_Pieces = pieces;
}

const char* CommandStatement::Text(size_t n) const {
  if (!HasArgument(n)) return "";
  if (!m_Pieces) MakePieces();
  return m_Pieces + m_Tokens[n].begin;
}

int32_t CommandStatement::Int(size_t n) const {
  if (!HasArgument(n)) return 0;
  const Span& s = m_Tokens[n];
  return NumberText::Int(m_Line + s.begin, m_Line + s.begin + s.length);
}

float CommandStatement::Float(size_t n) const {
  if (!HasArgument(n)) return 0.0f;
  const Span& s = m_Tokens[n];
  const char* begin = m_Line + s.begin;
  double value;
  if (NumberText::QuickReal(begin, begin + s.length, value)) return static_cast<float>(value);
  return static_cast<float>(std::atof(Text(n)));
}

bool CommandStatement::Bool(size_t n) const {
  if (!HasArgument(n)) return false;
  const std::string_view t = Piece(m_Tokens[n]);
  return t == "true" || t == "TRUE" || Int(n) != 0;
}

void CommandStatement::Report(const char* message) const { GetStdUtils().Report(message, m_Line); }

int32_t CommandStatement::ReportedInt(size_t n, int32_t defaultValue) const {
  if (HasArgument(n)) return Int(n);
  Report("GetValueInt - Invalid ID");
  return defaultValue;
}

float CommandStatement::ReportedFloat(size_t n, float defaultValue) const {
  if (HasArgument(n)) return Float(n);
  Report("GetValueFloat - Invalid ID");
  return defaultValue;
}

bool CommandStatement::ReportedBool(size_t n, bool defaultValue) const {
  if (HasArgument(n)) return Int(n) != 0;
  Report("GetValueBool - Invalid ID");
  return defaultValue;
}

const char* CommandStatement::ReportedText(size_t n, const char* defaultValue) const {
  if (HasArgument(n)) return Text(n);
  Report("GetValue - Invalid ID");
  return defaultValue ? defaultValue : "";
}

int32_t CommandStatement::FrameCount(size_t n) const { return CSceneAssembleror::ParseFrameCount(Text(n)); }

int32_t CommandStatement::Register(size_t n, bool* negate) const {
  return CSceneAssembleror::ParseRegister(Text(n), negate);
}
