#pragma once
// Reads the values of a .x file body one at a time, in the text form
// (names, numbers, "strings", <guids>, braces; ',' and ';' separate values
// and are skipped; comments start with // or #) or in the binary form
// (16-bit tokens; numbers come in integer and float lists, floats of 32 or
// 64 bits). The reader above it asks for what the template it reads says
// comes next; the lexer refuses anything else and says where.
#include <cstddef>
#include <cstdint>
#include <string>

namespace d3dx {

class XFileLexer {
 public:
  enum class Kind { End, Name, String, Guid, OpenBrace, CloseBrace, Value, Other };

  // `data` is the body after the 16-byte header (decompressed already).
  XFileLexer(const uint8_t* data, size_t size, bool binary, bool doubles);

  // What comes next, after separators and comments. In the binary form a
  // list that still holds numbers is a Value.
  Kind Peek();
  // A name (text: a run of name characters, which may start with a digit;
  // binary: a name token, or "template" for the template keyword).
  bool ReadName(std::string& out);
  bool ReadString(std::string& out);
  bool ReadGuid();
  bool ReadUint(uint32_t& out);
  bool ReadFloat(float& out);
  bool ReadOpenBrace();
  bool ReadCloseBrace();
  // Skips everything up to and including the brace that closes the object
  // whose opening brace has been read.
  bool SkipObject();

  // An upper bound on the numbers left in the data, to check counts
  // against before anything is allocated for them.
  uint64_t ValuesLeft() const;
  // Where the last failure happened and why: "line 12: expected a number".
  const std::string& Error() const { return error_; }
  bool Fail(const std::string& why);

 private:
  // Text form.
  void SkipSpace();
  bool TextNumberEnds(const char* p) const;
  // Binary form.
  bool PeekToken(uint16_t& token);
  bool TakeToken(uint16_t& token);
  bool TakeU32(uint32_t& out);
  bool SkipBytes(uint64_t n);
  bool StartList(uint16_t token);
  std::string Where() const;

  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
  bool binary_;
  bool doubles_;
  // The list being read in the binary form.
  enum class List { None, Ints, Floats } list_ = List::None;
  uint32_t listLeft_ = 0;
  std::string error_;
};

}  // namespace d3dx
