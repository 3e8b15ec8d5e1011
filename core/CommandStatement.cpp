#include "core/CommandStatement.h"

#include <cstdlib>
#include <cstring>

#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

namespace {

// The width of the character that starts at text[i]: a lead byte and its
// trail byte go together.
inline size_t Step(const char* text, size_t i) {
  return platform::os::IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
}

}  // namespace

CommandStatement::CommandStatement(const char* line, size_t length, CScript* script, CObject* owner,
                                   CSceneAssembleror* interpreter)
    : m_Length(length), m_pScript(script), m_pOwner(owner), m_pInterpreter(interpreter) {
  // The statement and its piece copy side by side, each NUL-terminated.
  m_Storage = length < kInlineText ? m_Inline : new char[2 * (length + 1)];
  char* text = m_Storage;
  std::memcpy(text, line, length);
  text[length] = '\0';
  m_Pieces = text + length + 1;
  std::memcpy(m_Pieces, text, length + 1);
  m_Line = text;

  auto addToken = [&](size_t b, size_t e) {
    while (b < e && StdUtils::IsTrimSpace(text[b])) ++b;
    while (e > b && StdUtils::IsTrimSpace(text[e - 1])) --e;
    m_Pieces[e] = '\0';
    m_Tokens.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  size_t start = 0;
  size_t i = 0;
  while (i < length) {
    if (text[i] == ',') {
      addToken(start, i);
      start = ++i;
    } else {
      i += Step(text, i);
    }
  }
  addToken(start, length);

  // The path's components, trimmed, as spans of the statement.
  const Span path = m_Tokens[0];
  const size_t end = path.begin + path.length;
  auto addComponent = [&](size_t b, size_t e) {
    while (b < e && StdUtils::IsTrimSpace(text[b])) ++b;
    while (e > b && StdUtils::IsTrimSpace(text[e - 1])) --e;
    m_Components.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  start = path.begin;
  i = path.begin;
  while (i < end) {
    if (text[i] == '.') {
      addComponent(start, i);
      start = ++i;
    } else {
      i += Step(text, i);
    }
  }
  addComponent(start, end);
}

CommandStatement::~CommandStatement() {
  if (m_Storage != m_Inline) delete[] m_Storage;
}

std::string_view CommandStatement::Component(size_t i) const {
  return i < m_Components.size() ? Piece(m_Components[i]) : std::string_view();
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
