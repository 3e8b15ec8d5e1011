#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CScript;
class CObject;
class CSceneAssembleror;

// A small list that keeps its first N items inline and only allocates for
// more: a statement's pieces are almost always few.
template <typename T, size_t N>
class InlineList {
 public:
  // The inline items are left uninitialised until pushed.
  InlineList() {}
  void push_back(const T& value) {
    if (m_Count < N) {
      m_Inline[m_Count] = value;
    } else {
      m_More.push_back(value);
    }
    ++m_Count;
  }
  size_t size() const { return m_Count; }
  const T& operator[](size_t i) const { return i < N ? m_Inline[i] : m_More[i - N]; }

 private:
  T m_Inline[N];
  std::vector<T> m_More;
  size_t m_Count = 0;
};

// One statement of the command language, parsed: the path (the text before
// the first ","), its dotted components and the arguments after it, every
// piece trimmed of TAB, LF, CR and space. Splitting steps over code page 932
// double-byte characters; nothing quotes a comma. The statement and its
// context (script, owner, interpreter) travel to the command that takes it.
//
// Arguments are numbered from 1 (the first text after the path) and read in
// one of two ways:
// - plain reads (Int, Float, Text, Bool): a missing argument gives 0, 0.0,
//   an empty text or false without a word;
// - reported reads (ReportedInt ...): a missing argument gives the default
//   and writes "GetValueInt - Invalid ID" (Float, Bool, or "GetValue") with
//   the statement as detail.
// An empty argument ("a,,b") is there: it reads as 0 and is not reported.
class CommandStatement {
 public:
  // `line` holds `length` bytes and a NUL, and lives as long as the
  // statement.
  CommandStatement(const char* line, size_t length, CScript* script, CObject* owner,
                   CSceneAssembleror* interpreter);
  ~CommandStatement() {
    if (m_Pieces != m_Inline) delete[] m_Pieces;
  }
  CommandStatement(const CommandStatement&) = delete;
  CommandStatement& operator=(const CommandStatement&) = delete;

  // The whole statement as given.
  const char* Line() const { return m_Line; }
  size_t LineLength() const { return m_Length; }
  std::string_view Path() const { return Piece(m_Tokens[0]); }
  // The components are split from the path when first asked for: a path
  // the command table has matched before needs none.
  size_t ComponentCount() const {
    if (!m_Split) SplitPath();
    return m_Components.size();
  }
  // Empty past the last component.
  std::string_view Component(size_t i) const {
    if (!m_Split) SplitPath();
    return i < m_Components.size() ? Piece(m_Components[i]) : std::string_view();
  }
  // Texts after the path.
  size_t ArgumentCount() const { return m_Tokens.size() - 1; }
  bool HasArgument(size_t n) const { return n >= 1 && n < m_Tokens.size(); }

  // Plain reads: atoi, atof, the text itself; true for "true", "TRUE" or a
  // non-zero integer.
  const char* Text(size_t n) const;
  // The same text as a view of the line (no copy); empty when missing.
  std::string_view TextView(size_t n) const { return HasArgument(n) ? Piece(m_Tokens[n]) : std::string_view(); }
  int32_t Int(size_t n) const;
  float Float(size_t n) const;
  bool Bool(size_t n) const;
  // Reported reads. The reported truth value is a non-zero integer only.
  int32_t ReportedInt(size_t n, int32_t defaultValue) const;
  float ReportedFloat(size_t n, float defaultValue) const;
  bool ReportedBool(size_t n, bool defaultValue) const;
  const char* ReportedText(size_t n, const char* defaultValue = "") const;
  // A time argument in frames (CSceneAssembleror::ParseFrameCount).
  int32_t FrameCount(size_t n) const;
  // A register argument (CSceneAssembleror::ParseRegister): the number, or
  // -1 when the text names none.
  int32_t Register(size_t n, bool* negate = nullptr) const;

  CScript* Script() const { return m_pScript; }
  CObject* Owner() const { return m_pOwner; }
  CSceneAssembleror* Interpreter() const { return m_pInterpreter; }

 private:
  struct Span {
    uint32_t begin;
    uint32_t length;
  };
  std::string_view Piece(const Span& s) const { return std::string_view(m_Line + s.begin, s.length); }
  void Report(const char* message) const;
  // The copy with its NULs, made when a text is first read.
  void MakePieces() const;
  void SplitPath() const;

  const char* m_Line;    // the statement, as given
  mutable char m_Inline[256];
  mutable char* m_Pieces = nullptr;  // a copy with a NUL after every trimmed argument
  size_t m_Length;
  InlineList<Span, 12> m_Tokens;     // path, then the arguments
  uint32_t m_PathEnd = 0;  // the first "," (or the end), before trimming
  mutable bool m_Split = false;
  mutable InlineList<Span, 8> m_Components;  // of the path
  CScript* m_pScript;
  CObject* m_pOwner;
  CSceneAssembleror* m_pInterpreter;
};
