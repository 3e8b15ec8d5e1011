#include "core/CommandStatement.h"

#include <bit>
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

// The first byte from `i` on that the splitter must look at: the separator
// ("," or ".") or a byte with its high bit set (every lead byte has it);
// `length` when there is none. Eight bytes at a time while eight are left:
// a word with no such byte is stepped over whole, otherwise its lowest
// flagged byte is the first (the zero-byte test can flag bytes above a true
// match, never below one).
template <char kSeparator>
inline size_t NextMark(const unsigned char* bytes, size_t i, size_t length) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= length; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      const uint64_t separators = word ^ (kOnes * static_cast<unsigned char>(kSeparator));
      const uint64_t marks = (((separators - kOnes) & ~separators) | word) & kHighs;
      if (marks != 0) return i + (static_cast<size_t>(std::countr_zero(marks)) >> 3);
    }
  }
  constexpr uint8_t kMarks = (kSeparator == ',' ? kComma : kDot) | kLead;
  while (i < length && (kByteClasses.of[bytes[i]] & kMarks) == 0) ++i;
  return i;
}

}  // namespace

CommandStatement::CommandStatement(const char* line, size_t length, CScript* script, CObject* owner,
                                   CSceneAssembleror* interpreter)
    : m_Line(line), m_Length(length), m_pScript(script), m_pOwner(owner), m_pInterpreter(interpreter) {
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(line);
  auto token = [&](size_t b, size_t e) {
    TrimSpan(line, b, e);
    m_Tokens.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  // Pieces at every ","; a lead byte takes its trail byte with it (a lead
  // byte at the very end steps past the end). The first piece is the path.
  size_t start = 0;
  size_t i = 0;
  for (;;) {
    for (;;) {
      i = NextMark<','>(bytes, i, length);
      if (i >= length) break;
      const uint8_t kind = kByteClasses.of[bytes[i]];
      if (kind == kComma) break;
      i += kind == kLead ? 2 : 1;
    }
    if (i > length) i = length;
    if (m_Tokens.size() == 0) m_PathEnd = static_cast<uint32_t>(i);
    token(start, i);
    if (i >= length) break;
    start = ++i;
  }
}

void CommandStatement::SplitPath() const {
  // At every "." of the path; a lead byte takes its trail byte with it.
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(m_Line);
  auto component = [&](size_t b, size_t e) {
    TrimSpan(m_Line, b, e);
    m_Components.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
  };
  size_t start = 0;
  for (size_t i = 0;;) {
    i = NextMark<'.'>(bytes, i, m_PathEnd);
    if (i >= m_PathEnd) break;
    const uint8_t kind = kByteClasses.of[bytes[i]];
    if (kind == kDot) {
      component(start, i);
      start = i + 1;
    }
    i += kind == kLead ? 2 : 1;
  }
  component(start, m_PathEnd);
  m_Split = true;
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
  const Span& s = m_Tokens[n];
  // A piece that runs to the end of the line ends at the line's own NUL.
  if (s.begin + s.length == m_Length) return m_Line + s.begin;
  if (!m_Pieces) MakePieces();
  return m_Pieces + s.begin;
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
