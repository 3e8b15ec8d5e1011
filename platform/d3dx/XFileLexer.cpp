/*
 * Walks one cursor over the body and gives both encodings the same set of reading calls. Peek
 * classifies what comes next and moves past separators only; the Read calls check that kind and
 * then consume it. In the binary form an open number list is extra state beside the cursor: while
 * it holds numbers, the cursor points at raw values and not at a token. The first failure is kept
 * as the error text, and each failing call returns false.
 */
#include "platform/d3dx/XFileLexer.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace d3dx {

namespace {

// Binary tokens.
constexpr uint16_t kTokName = 1;
constexpr uint16_t kTokString = 2;
constexpr uint16_t kTokInteger = 3;
constexpr uint16_t kTokGuid = 5;
constexpr uint16_t kTokIntegerList = 6;
constexpr uint16_t kTokFloatList = 7;
constexpr uint16_t kTokOpenBrace = 0x0A;
constexpr uint16_t kTokCloseBrace = 0x0B;
constexpr uint16_t kTokComma = 0x13;
constexpr uint16_t kTokSemicolon = 0x14;
constexpr uint16_t kTokTemplate = 0x1F;

// Commas and semicolons count as space, so the number of separators between two values does not
// matter.
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';'; }

// Characters that end a name in the text form.
bool EndsName(uint8_t c) {
  return c <= ' ' || c == '{' || c == '}' || c == ',' || c == ';' || c == '"' || c == '<' || c == '>' || c == '#';
}

}  // namespace

XFileLexer::XFileLexer(const uint8_t* data, size_t size, bool binary, bool doubles)
    : begin_(data), p_(data), end_(data + size), binary_(binary), doubles_(doubles) {}

// Only the first failure is recorded, so a caller that fails again on the way out does not hide
// the original cause. The false it returns lets callers write "return Fail(...)".
bool XFileLexer::Fail(const std::string& why) {
  if (error_.empty()) error_ = Where() + ": " + why;
  return false;
}

// The position is that of the cursor when the failure is reported. The 16 in the binary form
// stands for the header before the body; for a compressed file the offset therefore counts
// decompressed bytes.
std::string XFileLexer::Where() const {
  if (binary_) return "offset " + std::to_string(16 + (p_ - begin_));
  size_t line = 1;
  for (const uint8_t* q = begin_; q < p_; ++q)
    if (*q == '\n') ++line;
  return "line " + std::to_string(line);  // the header line is line 1
}

// The bound may be too high but must not be too low, or valid counts would be refused. Three
// characters "1;2" give 3 / 2 + 1 = 2. In the binary form an open list's numbers are counted
// twice, and doubles as two each, which only loosens it.
uint64_t XFileLexer::ValuesLeft() const {
  const uint64_t bytes = static_cast<uint64_t>(end_ - p_);
  if (!binary_) return bytes / 2 + 1;  // a number and its separator take two characters at least
  return listLeft_ + bytes / 4;
}

// ---------------------------------------------------------------------------
// Text form

void XFileLexer::SkipSpace() {
  // A comment is skipped up to its newline, which the next turn then takes as space.
  while (p_ < end_) {
    const uint8_t c = *p_;
    if (IsSpace(c)) {
      ++p_;
    } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
      while (p_ < end_ && *p_ != '\n') ++p_;
    } else {
      break;
    }
  }
}

// Keeps a number from ending in the middle of a word: "12abc" is refused, and so is "1.5" when an
// unsigned integer is read, since the digits stop at the dot.
bool XFileLexer::TextNumberEnds(const char* p) const {
  if (p >= reinterpret_cast<const char*>(end_)) return true;
  const uint8_t c = static_cast<uint8_t>(*p);
  return c <= ' ' || c == ',' || c == ';' || c == '}' || c == '{';
}

// ---------------------------------------------------------------------------
// Binary form

bool XFileLexer::PeekToken(uint16_t& token) {
  // Neither moves the cursor nor reports an error; a single byte left over counts as no token.
  if (end_ - p_ < 2) return false;
  token = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
  return true;
}

bool XFileLexer::TakeToken(uint16_t& token) {
  if (!PeekToken(token)) return Fail("unexpected end of data");
  p_ += 2;
  return true;
}

bool XFileLexer::TakeU32(uint32_t& out) {
  if (end_ - p_ < 4) return Fail("unexpected end of data");
  out = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) | (static_cast<uint32_t>(p_[2]) << 16) |
        (static_cast<uint32_t>(p_[3]) << 24);
  p_ += 4;
  return true;
}

bool XFileLexer::SkipBytes(uint64_t n) {
  if (static_cast<uint64_t>(end_ - p_) < n) return Fail("a token is longer than the data");
  p_ += n;
  return true;
}

// Opens a list whose token has been taken. The whole length is checked here, in 64 bits so that
// count times width cannot overflow, and this is what lets the readers take the elements without
// checking each one.
bool XFileLexer::StartList(uint16_t token) {
  uint32_t count = 0;
  if (!TakeU32(count)) return false;
  const uint64_t width = token == kTokFloatList && doubles_ ? 8 : 4;
  if (static_cast<uint64_t>(end_ - p_) < count * width) return Fail("a number list is longer than the data");
  list_ = token == kTokFloatList ? List::Floats : List::Ints;
  listLeft_ = count;
  // An empty list is closed at once; otherwise Peek would report a value that is not there and the
  // count would wrap on the first read.
  if (count == 0) list_ = List::None;
  return true;
}

// ---------------------------------------------------------------------------
// Both forms

XFileLexer::Kind XFileLexer::Peek() {
  if (!binary_) {
    SkipSpace();
    if (p_ >= end_) return Kind::End;
    const uint8_t c = *p_;
    if (c == '{') return Kind::OpenBrace;
    if (c == '}') return Kind::CloseBrace;
    if (c == '"') return Kind::String;
    if (c == '<') return Kind::Guid;
    // A name that starts with a digit is reported as a value too, because the first character
    // alone cannot tell them apart. Callers that expect a name have to accept both.
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return Kind::Value;
    if (!EndsName(c)) return Kind::Name;
    return Kind::Other;
  }
  // This must come before any token is looked at, since the bytes at the cursor are list elements
  // that could look like a token.
  if (list_ != List::None) return Kind::Value;
  uint16_t t = 0;
  while (PeekToken(t) && (t == kTokComma || t == kTokSemicolon)) p_ += 2;
  if (!PeekToken(t)) return Kind::End;
  switch (t) {
    case kTokName:
    case kTokTemplate: return Kind::Name;
    case kTokString: return Kind::String;
    case kTokGuid: return Kind::Guid;
    case kTokOpenBrace: return Kind::OpenBrace;
    case kTokCloseBrace: return Kind::CloseBrace;
    case kTokInteger:
    case kTokIntegerList:
    case kTokFloatList: return Kind::Value;
    default: return Kind::Other;
  }
}

bool XFileLexer::ReadName(std::string& out) {
  // In the text form a value is accepted as well, for names such as "2ndArm". In the binary form
  // names have a token of their own, so a value there is an error.
  if (Peek() != Kind::Name && (binary_ || Peek() != Kind::Value)) return Fail("expected a name");
  if (!binary_) {
    const uint8_t* start = p_;
    while (p_ < end_ && !EndsName(*p_)) ++p_;
    out.assign(reinterpret_cast<const char*>(start), p_ - start);
    return true;
  }
  uint16_t t = 0;
  // Cannot fail, because Peek has just seen this token.
  TakeToken(t);
  if (t == kTokTemplate) {
    out = "template";
    return true;
  }
  uint32_t n = 0;
  if (!TakeU32(n)) return false;
  if (static_cast<uint64_t>(end_ - p_) < n) return Fail("a name is longer than the data");
  out.assign(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  return true;
}

bool XFileLexer::ReadString(std::string& out) {
  if (Peek() != Kind::String) return Fail("expected a string");
  if (!binary_) {
    // There are no escapes: the string runs to the next quote, and a backslash is kept as it
    // stands.
    const uint8_t* start = ++p_;
    while (p_ < end_ && *p_ != '"') ++p_;
    if (p_ >= end_) return Fail("a string is not closed");
    out.assign(reinterpret_cast<const char*>(start), p_ - start);
    ++p_;
    return true;
  }
  uint16_t t = 0;
  TakeToken(t);
  uint32_t n = 0;
  if (!TakeU32(n)) return false;
  if (static_cast<uint64_t>(end_ - p_) < n) return Fail("a string is longer than the data");
  out.assign(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  // A string token carries the separator that ends it.
  if (!TakeToken(t)) return false;
  if (t != kTokComma && t != kTokSemicolon) return Fail("a string does not end with a separator");
  return true;
}

bool XFileLexer::ReadGuid() {
  if (Peek() != Kind::Guid) return Fail("expected a GUID");
  if (!binary_) {
    while (p_ < end_ && *p_ != '>') ++p_;
    if (p_ >= end_) return Fail("a GUID is not closed");
    ++p_;
    return true;
  }
  p_ += 2;
  // The 16 bytes are skipped unread; GUIDs play no part in what is returned.
  return SkipBytes(16);
}

bool XFileLexer::ReadOpenBrace() {
  if (Peek() != Kind::OpenBrace) return Fail("expected {");
  p_ += binary_ ? 2 : 1;
  return true;
}

bool XFileLexer::ReadCloseBrace() {
  const Kind k = Peek();
  // Numbers left in an open binary list also arrive here as a value, so a list longer than the
  // object's counts is caught at the closing brace.
  if (k == Kind::Value) return Fail("more values than the object's counts say");
  if (k != Kind::CloseBrace) return Fail("expected }");
  p_ += binary_ ? 2 : 1;
  return true;
}

bool XFileLexer::ReadUint(uint32_t& out) {
  if (!binary_) {
    SkipSpace();
    const char* p = reinterpret_cast<const char*>(p_);
    const char* e = reinterpret_cast<const char*>(end_);
    // from_chars does not accept a leading plus, so it is stepped over. A minus makes the unsigned
    // read fail.
    if (p < e && *p == '+') ++p;
    auto [next, ec] = std::from_chars(p, e, out, 10);
    if (ec != std::errc() || !TextNumberEnds(next)) return Fail("expected an unsigned integer");
    p_ = reinterpret_cast<const uint8_t*>(next);
    return true;
  }
  // Each turn either delivers a number or opens the next list. Lists need not match fields: one
  // may hold the values of several fields, and an empty one is passed over.
  for (;;) {
    if (list_ == List::Ints) {
      TakeU32(out);  // the list's length was checked when it started
      if (--listLeft_ == 0) list_ = List::None;
      return true;
    }
    if (list_ == List::Floats) return Fail("expected an integer, found floats");
    if (Peek() != Kind::Value) return Fail("expected an integer");
    uint16_t t = 0;
    TakeToken(t);
    if (t == kTokInteger) return TakeU32(out);
    if (t != kTokIntegerList) return Fail("expected an integer, found floats");
    if (!StartList(t)) return false;
  }
}

bool XFileLexer::ReadFloat(float& out) {
  if (!binary_) {
    SkipSpace();
    const char* p = reinterpret_cast<const char*>(p_);
    const char* e = reinterpret_cast<const char*>(end_);
    if (p < e && *p == '+') ++p;
    auto [next, ec] = std::from_chars(p, e, out, std::chars_format::general);
    // from_chars leaves the output unchanged in this case, so the text is converted again as a
    // double and narrowed.
    if (ec == std::errc::result_out_of_range) {
      // Beyond the float range: the nearest float (infinity or zero).
      const double d = std::strtod(std::string(p, next).c_str(), nullptr);
      out = static_cast<float>(d);
      ec = std::errc();
    }
    if (ec != std::errc() || !TextNumberEnds(next)) return Fail("expected a number");
    p_ = reinterpret_cast<const uint8_t*>(next);
    return true;
  }
  for (;;) {
    if (list_ == List::Floats) {
      // The elements may lie at any address, hence memcpy. The width must agree with the one
      // StartList used for its length check.
      if (doubles_) {
        double d;
        std::memcpy(&d, p_, 8);
        p_ += 8;
        out = static_cast<float>(d);
      } else {
        std::memcpy(&out, p_, 4);
        p_ += 4;
      }
      if (--listLeft_ == 0) list_ = List::None;
      return true;
    }
    if (list_ == List::Ints) return Fail("expected a float, found integers");
    if (Peek() != Kind::Value) return Fail("expected a float");
    uint16_t t = 0;
    TakeToken(t);
    if (t != kTokFloatList) return Fail("expected a float, found integers");
    if (!StartList(t)) return false;
  }
}

// Nesting is counted, not recursed into, so deep nesting uses no stack. The count starts at 1 for
// the brace already read: in "1; { 2; } }" it goes to 2, back to 1 and then to 0, where the loop
// ends.
bool XFileLexer::SkipObject() {
  int depth = 1;
  std::string scratch;
  while (depth > 0) {
    switch (Peek()) {
      case Kind::End: return Fail("an object is not closed");
      case Kind::OpenBrace:
        p_ += binary_ ? 2 : 1;
        ++depth;
        break;
      case Kind::CloseBrace:
        p_ += binary_ ? 2 : 1;
        --depth;
        break;
      case Kind::Name:
        if (!ReadName(scratch)) return false;
        break;
      case Kind::String:
        if (!ReadString(scratch)) return false;
        break;
      case Kind::Guid:
        if (!ReadGuid()) return false;
        break;
      case Kind::Value:
        // The text is passed over without being parsed as a number, so malformed numbers in
        // skipped objects cause no failure.
        if (!binary_) {
          while (p_ < end_ && !EndsName(*p_)) ++p_;
        } else if (list_ != List::None) {
          // Drops the rest of the list in one step. The list must then be closed, or Peek would go
          // on reporting a value.
          if (!SkipBytes(static_cast<uint64_t>(listLeft_) * (list_ == List::Floats && doubles_ ? 8 : 4)))
            return false;
          list_ = List::None;
          listLeft_ = 0;
        } else {
          uint16_t t = 0;
          TakeToken(t);
          if (t == kTokInteger) {
            if (!SkipBytes(4)) return false;
          } else if (!StartList(t)) {
            return false;
          }
        }
        break;
      case Kind::Other:
        // Template syntax: brackets, dots, type keywords.
        p_ += binary_ ? 2 : 1;
        break;
    }
  }
  return true;
}

}  // namespace d3dx
