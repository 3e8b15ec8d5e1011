#include "core/CommandStatement.h"

#include <cstdlib>
#include <cstring>

#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

namespace {

// What a byte means to the splitter: nothing, a separator, or the lead
// byte of a double-byte character.
enum ByteClass : uint8_t { kPlain = 0, kComma, kDot, kLead };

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

inline void TrimSpan(const char* text, size_t& b, size_t& e) {
  while (b < e && StdUtils::IsTrimSpace(text[b])) ++b;
  while (e > b && StdUtils::IsTrimSpace(text[e - 1])) --e;
}

}  // namespace

CommandStatement::CommandStatement(const char* line, size_t length, CScript* script, CObject* owner,
                                   CSceneAssembleror* interpreter)
    : m_Line(line), m_Length(length), m_pScript(script), m_pOwner(owner), m_pInterpreter(interpreter) {
  // A copy of the statement with a NUL after every trimmed argument.
  m_Pieces = length < sizeof m_Inline ? m_Inline : new char[length + 1];
  std::memcpy(m_Pieces, line, length);
  m_Pieces[length] = '\0';

  // One pass: arguments at every "," and, before the first one, the path's
  // components at every ".". A lead byte takes its trail byte with it.
  auto token = [&](size_t b, size_t e) {
    TrimSpan(line, b, e);
    m_Pieces[e] = '\0';
    m_Tokens.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  auto component = [&](size_t b, size_t e) {
    TrimSpan(line, b, e);
    m_Components.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  static const ByteClasses kByteClasses;
  size_t start = 0;
  size_t componentStart = 0;
  bool inPath = true;
  size_t i = 0;
  for (; i < length; ++i) {
    const uint8_t kind = kByteClasses.of[static_cast<unsigned char>(line[i])];
    if (kind == kPlain) continue;
    if (kind == kComma) {
      if (inPath) component(componentStart, i);
      inPath = false;
      token(start, i);
      start = i + 1;
    } else if (kind == kDot) {
      if (inPath) {
        component(componentStart, i);
        componentStart = i + 1;
      }
    } else {
      ++i;
    }
  }
  if (inPath) component(componentStart, length);
  token(start, length);
}

CommandStatement::~CommandStatement() {
  if (m_Pieces != m_Inline) delete[] m_Pieces;
}

const char* CommandStatement::Text(size_t n) const {
  return HasArgument(n) ? m_Pieces + m_Tokens[n].begin : "";
}

int32_t CommandStatement::Int(size_t n) const { return std::atoi(Text(n)); }

float CommandStatement::Float(size_t n) const { return static_cast<float>(std::atof(Text(n))); }

bool CommandStatement::Bool(size_t n) const {
  const char* t = Text(n);
  return std::strcmp(t, "true") == 0 || std::strcmp(t, "TRUE") == 0 || std::atoi(t) != 0;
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
