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

// The bytes of `word` that are zero, as their high bits: exact for a word
// whose bytes all have their high bit clear (no borrow runs between bytes).
inline uint64_t ZeroBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  return ~((word | kHighs) - kOnes) & kHighs;
}

// A byte that may be trimmed (TAB, LF, CR, space) or one below the space:
// the quick test before the trimming loops.
inline bool IsTrimSpaceOrLow(unsigned char c) { return c <= ' '; }

inline uint64_t LoadWord(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Calls `cut(at)` at every separator ("," or ".") of the first `length`
// bytes; a lead byte takes its trail byte with it (a lead byte at the very
// end steps past the end). Eight bytes at a time: in a word of plain ASCII
// every separator counts; a word with a byte of its high bit set (every
// lead byte has it) is stepped through byte by byte. The last word of a
// text of eight bytes or more overlaps the one before and is shifted down
// past the bytes already seen.
template <char kSeparator, typename Cut>
inline void ForEachSeparator(const unsigned char* bytes, size_t length, Cut&& cut) {
  constexpr uint8_t kClass = kSeparator == ',' ? kComma : kDot;
  auto bytewise = [&](size_t i, size_t stop) {
    while (i < stop) {
      const uint8_t kind = kByteClasses.of[bytes[i]];
      if (kind == kClass) cut(i);
      i += kind == kLead ? 2 : 1;
    }
    return i;
  };
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kSeparators = 0x0101010101010101ull * static_cast<unsigned char>(kSeparator);
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    size_t i = 0;
    while (i + 8 <= length) {
      const uint64_t word = LoadWord(bytes + i);
      // Exact for plain ASCII; a word with a high byte anywhere is looked
      // at byte by byte anyway.
      const uint64_t marks = ZeroBytes(word ^ kSeparators);
      if (((marks | word) & kHighs) == 0) {
        i += 8;
        continue;
      }
      if ((word & kHighs) != 0) {
        i = bytewise(i, i + 8);
        continue;
      }
      for (uint64_t m = marks; m != 0; m &= m - 1) cut(i + (static_cast<size_t>(std::countr_zero(m)) >> 3));
      i += 8;
    }
    if (i >= length) return;
    const size_t left = length - i;
    uint64_t word;
    if (length >= 8) {
      word = LoadWord(bytes + length - 8) >> (8 * (8 - left));
    } else {
      word = 0;
      for (size_t k = 0; k < left; ++k) word |= static_cast<uint64_t>(bytes[k]) << (8 * k);
    }
    if ((word & kHighs) != 0) {
      bytewise(i, length);
      return;
    }
    // The bytes above the end are zero here, never a separator.
    for (uint64_t m = ZeroBytes(word ^ kSeparators); m != 0; m &= m - 1) {
      cut(i + (static_cast<size_t>(std::countr_zero(m)) >> 3));
    }
  } else {
    bytewise(0, length);
  }
}

}  // namespace

CommandStatement::CommandStatement(const char* line, size_t length, CScript* script, CObject* owner,
                                   CSceneAssembleror* interpreter)
    : m_Line(line), m_Length(length), m_pScript(script), m_pOwner(owner), m_pInterpreter(interpreter) {
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(line);
  size_t start = 0;  // of the current piece
  // Ends the current piece at `at` (a "," or the end), trimmed.
  auto cut = [&](size_t at) {
    if (m_Tokens.size() == 0) m_PathEnd = static_cast<uint32_t>(at);
    size_t b = start;
    size_t e = at;
    // Most pieces have no space at either end.
    if (b == e || IsTrimSpaceOrLow(bytes[b]) || IsTrimSpaceOrLow(bytes[e - 1])) TrimSpan(line, b, e);
    m_Tokens.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
    start = at + 1;
  };
  // Pieces at every ","; the first is the path.
  ForEachSeparator<','>(bytes, length, cut);
  cut(length);
}

void CommandStatement::SplitPath() const {
  // At every "." of the path.
  const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(m_Line);
  size_t start = 0;
  auto cut = [&](size_t at) {
    size_t b = start;
    size_t e = at;
    TrimSpan(m_Line, b, e);
    m_Components.push_back(Span{static_cast<uint32_t>(b), static_cast<uint32_t>(e - b)});
    start = at + 1;
  };
  ForEachSeparator<'.'>(bytes, m_PathEnd, cut);
  cut(m_PathEnd);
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
