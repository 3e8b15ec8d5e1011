#include "platform/d3dx/HlslSourceCheck.h"

#include <cctype>
#include <map>
#include <set>
#include <vector>

namespace d3dx {
namespace {

struct Token {
  std::string_view text;
  int line;
  bool word;
};

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<Token> Tokens(std::string_view s) {
  std::vector<Token> out;
  int line = 1;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      i += 2;
      while (i < s.size() && !(s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/')) {
        if (s[i] == '\n') ++line;
        ++i;
      }
      i = i < s.size() ? i + 2 : s.size();
    } else if (c == '#') {
      // A directive the preprocessor left (#line, #pragma): to the end of
      // the line.
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '"') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '"' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      i = j < s.size() ? j + 1 : s.size();
    } else if (IsWordStart(c)) {
      size_t j = i;
      while (j < s.size() && IsWordChar(s[j])) ++j;
      out.push_back({s.substr(i, j - i), line, true});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i;
      while (j < s.size() && (IsWordChar(s[j]) || s[j] == '.' ||
                              ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E') &&
                               !(j - i > 1 && (s[i + 1] == 'x' || s[i + 1] == 'X'))))) {
        ++j;
      }
      out.push_back({s.substr(i, j - i), line, false});
      i = j;
    } else {
      out.push_back({s.substr(i, 1), line, false});
      ++i;
    }
  }
  return out;
}

// A number as HLSL writes them: decimal or hexadecimal integers, floats
// with a fraction and an exponent, and their suffixes.
bool IsNumber(std::string_view n) {
  size_t i = 0;
  auto digits = [&](bool hex) {
    const size_t from = i;
    while (i < n.size() && (hex ? std::isxdigit(static_cast<unsigned char>(n[i]))
                                : std::isdigit(static_cast<unsigned char>(n[i])))) {
      ++i;
    }
    return i > from;
  };
  auto suffix = [&](std::string_view allowed) {
    while (i < n.size() && allowed.find(n[i]) != std::string_view::npos) ++i;
    return i == n.size();
  };
  if (n.size() > 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) {
    i = 2;
    return digits(true) && suffix("uUlL");
  }
  const bool whole = digits(false);
  bool fraction = false;
  if (i < n.size() && n[i] == '.') {
    ++i;
    fraction = digits(false);
  }
  if (!whole && !fraction) return false;
  if (i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
    ++i;
    if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
    if (!digits(false)) return false;
  }
  return suffix("uUlLfFhH");
}

// Words that may stand before the type of a global declaration.
bool IsQualifier(std::string_view w) {
  static const std::set<std::string_view> kWords = {
      "uniform", "extern", "shared", "volatile", "row_major", "column_major", "precise", "groupshared",
      "nointerpolation", "linear", "centroid", "noperspective", "sample", "static", "const", "inline",
      "snorm", "unorm", "globallycoherent", "in", "out", "inout", "unsigned"};
  return kWords.count(w) != 0;
}

// The first bracket that is not closed, or closed by another kind: a
// source whose (), [] and {} do not pair up is never HLSL.
const Token* FindUnpairedBracket(const std::vector<Token>& t) {
  std::vector<const Token*> open;
  for (const Token& token : t) {
    const std::string_view x = token.text;
    if (x == "(" || x == "[" || x == "{") {
      open.push_back(&token);
    } else if (x == ")" || x == "]" || x == "}") {
      const char want = x == ")" ? '(' : x == "]" ? '[' : '{';
      if (open.empty() || open.back()->text[0] != want) return &token;
      open.pop_back();
    }
  }
  return open.empty() ? nullptr : open.back();
}

bool IsIntegerNumber(std::string_view n) {
  if (n.empty() || !std::isdigit(static_cast<unsigned char>(n[0]))) return false;
  if (n.size() > 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) return IsNumber(n);
  for (char c : n) {
    if (c == '.' || c == 'e' || c == 'E' || c == 'f' || c == 'F' || c == 'h' || c == 'H') return false;
  }
  return IsNumber(n);
}

// The shape of an integer constant expression in t[from, to): operands
// (integer numbers, names, bracketed expressions) joined by binary
// operators, each operand after any unary ones. Empty is allowed ("a[]").
bool IsConstantExpressionShape(const std::vector<Token>& t, size_t from, size_t to) {
  static const std::set<std::string_view> kBinary = {"+", "-", "*", "/", "%", "&", "|", "^", "<", ">", "?", ":"};
  static const std::set<std::string_view> kUnary = {"+", "-", "~", "!"};
  if (from == to) return true;
  bool wantOperand = true;
  for (size_t k = from; k < to; ++k) {
    const Token& x = t[k];
    if (wantOperand) {
      if (kUnary.count(x.text)) continue;
      if (x.text == "(") {
        // Up to the matching ")", checked on its own.
        int depth = 0;
        size_t close = k;
        for (; close < to; ++close) {
          if (t[close].text == "(") ++depth;
          if (t[close].text == ")" && --depth == 0) break;
        }
        if (close >= to || !IsConstantExpressionShape(t, k + 1, close) || close == k + 1) return false;
        k = close;
      } else if (!(x.word || IsIntegerNumber(x.text))) {
        return false;
      }
      wantOperand = false;
    } else {
      // "<<", ">>", "<=", "==" and the like arrive as two tokens.
      if (!kBinary.count(x.text) && x.text != "=" && x.text != "!") return false;
      if (k + 1 < to && (t[k + 1].text == "<" || t[k + 1].text == ">" || t[k + 1].text == "=" ||
                         t[k + 1].text == "&" || t[k + 1].text == "|")) {
        ++k;
      }
      wantOperand = true;
    }
  }
  return !wantOperand;
}

// A one-component vector type: "float1" and its kin, or "vector<T, 1>"
// (the "<" at `k + 1`); or a matrix type with one row or one column.
bool IsOneComponentVector(const std::vector<Token>& t, size_t k) {
  static const std::set<std::string_view> kScalars = {
      "bool", "int", "uint", "dword", "half", "float", "double", "min16float", "min10float", "min16int",
      "min12int", "min16uint"};
  const std::string_view w = t[k].text;
  if (!t[k].word) return false;
  if (w.size() > 1 && w.back() == '1' && kScalars.count(w.substr(0, w.size() - 1))) return true;
  // A matrix with one row or one column ("float4x1", "float1x4").
  if (w.size() > 3 && w[w.size() - 2] == 'x' && std::isdigit(static_cast<unsigned char>(w.back())) &&
      std::isdigit(static_cast<unsigned char>(w[w.size() - 3])) && (w.back() == '1' || w[w.size() - 3] == '1') &&
      kScalars.count(w.substr(0, w.size() - 3))) {
    return true;
  }
  return w == "vector" && k + 5 < t.size() && t[k + 1].text == "<" && t[k + 3].text == "," &&
         t[k + 4].text == "1" && t[k + 5].text == ">";
}

// The type of a function parameter that has no name after it
// ("float4 : POSITION", "int4:i"), in the list whose "(" is at `open`; the
// front end crashes on one in the entry point. "(void)" and "()" are
// empty lists.
const Token* FindUnnamedParameter(const std::vector<Token>& t, size_t open) {
  size_t k = open + 1;
  if (k < t.size() && t[k].text == ")") return nullptr;
  if (k + 1 < t.size() && t[k].text == "void" && t[k + 1].text == ")") return nullptr;
  while (k < t.size()) {
    // Qualifiers, then the type with its template arguments.
    while (k < t.size() && t[k].word && IsQualifier(t[k].text)) ++k;
    if (k >= t.size() || !t[k].word) return k < t.size() ? &t[k] : nullptr;
    const Token* type = &t[k++];
    if (k < t.size() && t[k].text == "<") {
      for (int angle = 0; k < t.size(); ++k) {
        if (t[k].text == "<") ++angle;
        if (t[k].text == ">" && --angle == 0) {
          ++k;
          break;
        }
        if (t[k].text == ")" || t[k].text == ";") break;
      }
    }
    if (k >= t.size() || !t[k].word) return type;
    // On to the next parameter or the end of the list.
    for (int depth = 0; k < t.size(); ++k) {
      const std::string_view x = t[k].text;
      if (x == "(" || x == "[" || x == "{") ++depth;
      if (x == ")" || x == "]" || x == "}") {
        if (depth == 0) return nullptr;
        --depth;
      }
      if (x == "," && depth == 0) {
        ++k;
        break;
      }
    }
  }
  return nullptr;
}

// The bracket that closes the one at t[open] (of any kind), or t.size().
size_t CloseOf(const std::vector<Token>& t, size_t open) {
  size_t close = open + 1;
  for (int inner = 1; close < t.size(); ++close) {
    if (t[close].text == "[" || t[close].text == "(" || t[close].text == "{") ++inner;
    if ((t[close].text == "]" || t[close].text == ")" || t[close].text == "}") && --inner == 0) break;
  }
  return close;
}

// The "[" of a parameter's array size that is not shaped as an integer
// constant expression ("float l[@]"), in the list whose "(" is at `open`;
// default values are not looked into. Brackets are paired.
const Token* FindBadParameterArraySize(const std::vector<Token>& t, size_t open) {
  bool inDefault = false;
  for (size_t k = open + 1, depth = 0; k < t.size(); ++k) {
    const std::string_view x = t[k].text;
    if (depth == 0 && x == ")") break;
    if (depth == 0 && x == ",") inDefault = false;
    if (depth == 0 && x == "=") inDefault = true;
    if (depth == 0 && x == "[" && !inDefault) {
      const size_t close = CloseOf(t, k);
      if (close >= t.size() || !IsConstantExpressionShape(t, k + 1, close)) return &t[k];
      k = close;
      continue;
    }
    if (x == "(" || x == "[" || x == "{") ++depth;
    if ((x == ")" || x == "]" || x == "}") && depth > 0) --depth;
  }
  return nullptr;
}

// What stands between a function's parameter list (its "(" at `open`)
// and its body or ";" that is not a semantic (": NAME", ": register(c0)"):
// "float4 f() : POSITION m[4];" is no declaration.
const Token* FindStrayAfterParameters(const std::vector<Token>& t, size_t open) {
  size_t k = open;
  for (int depth = 0; k < t.size(); ++k) {
    if (t[k].text == "(") ++depth;
    if (t[k].text == ")" && --depth == 0) break;
  }
  for (++k; k < t.size(); ++k) {
    const std::string_view x = t[k].text;
    if (x == "{" || x == ";") return nullptr;
    if (x != ":" || k + 1 >= t.size() || !t[k + 1].word) return &t[k];
    k += 1;
    if (k + 1 < t.size() && t[k + 1].text == "(") {
      for (int depth = 0; ++k < t.size();) {
        if (t[k].text == "(") ++depth;
        if (t[k].text == ")" && --depth == 0) break;
      }
    }
  }
  return nullptr;
}

// The array sizes written after the name at t[k] ("[2][N]"), part of the
// variable's type.
std::string ArraySuffix(const std::vector<Token>& t, size_t k) {
  std::string suffix;
  for (size_t d = k + 1; d < t.size() && t[d].text == "[";) {
    for (int inner = 0; d < t.size(); ++d) {
      suffix += t[d].text;
      if (t[d].text == "[") ++inner;
      if (t[d].text == "]" && --inner == 0) break;
    }
    ++d;
  }
  return suffix;
}

}  // namespace

// "++" or "--" written at t[k] (two signs with nothing between them).
bool IsStepAt(const std::vector<Token>& t, size_t k) {
  return k + 1 < t.size() && (t[k].text == "+" || t[k].text == "-") && t[k + 1].text == t[k].text &&
         t[k].text.data() + 1 == t[k + 1].text.data();
}

// A variable as written between brackets: a name, then members and
// subscripts ("p.xy", "m[i].x", "(p)").
bool IsVariableShape(const std::vector<Token>& t, size_t from, size_t to) {
  while (from < to && t[from].text == "(" && t[to - 1].text == ")") {
    ++from;
    --to;
  }
  if (from >= to || !t[from].word) return false;
  for (size_t k = from + 1; k < to; ++k) {
    if (t[k].text == "." && k + 1 < to && t[k + 1].word) {
      ++k;
    } else if (t[k].text == "[") {
      for (int depth = 0; k < to; ++k) {
        if (t[k].text == "[") ++depth;
        if (t[k].text == "]" && --depth == 0) break;
      }
      if (k >= to) return false;
    } else {
      return false;
    }
  }
  return true;
}

// A "++" or "--" after something that is no variable: a number, a call or
// a bracketed expression ("sin(x)--", "(a + 1)++"), or another "++" or
// "--" after its operand ("a----b"). The front end crashes on one inside a
// call's argument; it is an error wherever it stands. Brackets are paired.
const Token* FindStepOfValue(const std::vector<Token>& t) {
  bool lastEndsOperand = false;  // t[k - 1] (or the step before) ends an operand
  bool lastWasPostfix = false;
  for (size_t k = 0; k < t.size(); ++k) {
    if (!IsStepAt(t, k)) {
      const std::string_view x = t[k].text;
      lastWasPostfix = false;
      const bool number = !x.empty() && (std::isdigit(static_cast<unsigned char>(x[0])) || (x[0] == '.' && x.size() > 1));
      lastEndsOperand = t[k].word || number || x == ")" || x == "]";
      continue;
    }
    if (lastEndsOperand && k > 0) {
      const Token& before = t[k - 1];
      bool value = lastWasPostfix || (!before.word && before.text != ")" && before.text != "]");
      if (before.text == ")") {
        size_t open = k - 1;
        for (int depth = 0;; --open) {
          if (t[open].text == ")") ++depth;
          if (t[open].text == "(" && --depth == 0) break;
          if (open == 0) break;
        }
        const bool control = open > 0 && t[open - 1].word &&
                             (t[open - 1].text == "if" || t[open - 1].text == "while" ||
                              t[open - 1].text == "for" || t[open - 1].text == "switch");
        if (control) {
          // "if (c) --x;": the step begins the statement after.
          lastEndsOperand = false;
        } else {
          // A call's result, or a bracketed expression; "return (float)--i"
          // is a cast.
          const bool keyword = open > 0 && t[open - 1].word &&
                               (t[open - 1].text == "return" || t[open - 1].text == "else" ||
                                t[open - 1].text == "case" || t[open - 1].text == "do");
          const bool call =
              open > 0 && !keyword && (t[open - 1].word || t[open - 1].text == ")" || t[open - 1].text == "]");
          value = call || !IsVariableShape(t, open, k);
        }
      }
      if (lastEndsOperand && value) return &t[k];
    }
    // A step after an operand is postfix and ends an operand itself.
    lastWasPostfix = lastEndsOperand;
    ++k;
  }
  return nullptr;
}

// A ";" inside round or square brackets, where only a "for" header has
// one ("register(c3; float4 x;)"). Brackets are paired.
const Token* FindSemicolonInBrackets(const std::vector<Token>& t) {
  std::vector<size_t> open;
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string_view x = t[k].text;
    if (x == "(" || x == "[" || x == "{") {
      open.push_back(k);
    } else if ((x == ")" || x == "]" || x == "}") && !open.empty()) {
      open.pop_back();
    } else if (x == ";" && !open.empty() && t[open.back()].text != "{") {
      const size_t o = open.back();
      if (!(t[o].text == "(" && o > 0 && t[o - 1].word && t[o - 1].text == "for")) return &t[k];
    }
  }
  return nullptr;
}

bool FindBadNumber(std::string_view source, std::string& number, int& line) {
  for (const Token& token : Tokens(source)) {
    const char first = token.text.empty() ? 0 : token.text[0];
    if (token.word || token.text.size() < 2 || !(first == '.' || std::isdigit(static_cast<unsigned char>(first)))) {
      continue;
    }
    if (!IsNumber(token.text)) {
      number = std::string(token.text);
      line = token.line;
      return true;
    }
  }
  return false;
}

bool FindBadGlobal(std::string_view source, std::string& name, int& line, std::string& problem) {
  const std::vector<Token> t = Tokens(source);
  if (FindBadNumber(source, name, line)) {
    problem = "bad number";
    return true;
  }
  if (const Token* bracket = FindUnpairedBracket(t)) {
    name = std::string(bracket->text);
    line = bracket->line;
    problem = "unbalanced bracket";
    return true;
  }
  if (const Token* semicolon = FindSemicolonInBrackets(t)) {
    name = std::string(semicolon->text);
    line = semicolon->line;
    problem = "unexpected inside brackets";
    return true;
  }
  if (const Token* step = FindStepOfValue(t)) {
    name = std::string(step->text) + std::string(step->text);
    line = step->line;
    problem = "l-value required";
    return true;
  }
  // The front end crashes on mul() with a one-component vector and a
  // matrix of more than one row, or a matrix of one column and a vector of
  // another size; types it cannot tell from the text, so a source that
  // calls mul may not name a one-component vector or a one-row or
  // one-column matrix type.
  const Token* oneComponent = nullptr;
  bool callsMul = false;
  for (size_t k = 0; k < t.size(); ++k) {
    if (!oneComponent && IsOneComponentVector(t, k)) oneComponent = &t[k];
    callsMul = callsMul || (t[k].word && t[k].text == "mul" && k + 1 < t.size() && t[k + 1].text == "(");
  }
  if (oneComponent && callsMul) {
    name = std::string(oneComponent->text);
    line = oneComponent->line;
    problem = "one-component vector or one-row or one-column matrix in a source that calls mul (not supported)";
    return true;
  }
  std::set<std::string_view> voidTypes = {"void"};
  std::map<std::string_view, std::string> globals;  // name -> type as written
  std::map<std::string_view, const Token*> functions;
  // A global named again with another type, or other array sizes, is
  // refused: the front end crashes on one. Members of a cbuffer or tbuffer
  // and the variables declared with a structure are globals too.
  std::set<std::string_view> typeNames;  // structures and typedefs so far
  auto declare = [&](const Token& variable, const std::string& type) {
    if (typeNames.count(variable.text) != 0) {
      // "struct m { ... }; float4 m;": crashes the front end as well.
      name = std::string(variable.text);
      line = variable.line;
      problem = "redefinition of a type as a variable";
      return true;
    }
    auto [at, added] = globals.emplace(variable.text, type);
    if (added || at->second == type) return false;
    name = std::string(variable.text);
    line = variable.line;
    problem = "redefinition with another type";
    return true;
  };
  size_t i = 0;
  while (i < t.size()) {
    // One statement at global scope: its leading words, then on to its end.
    const size_t start = i;
    if (t[i].word && (t[i].text == "cbuffer" || t[i].text == "tbuffer")) {
      // Into the body: its members are read as global declarations, and its
      // "}" ends a statement of its own.
      size_t k = i;
      while (k < t.size() && t[k].text != "{" && t[k].text != ";") ++k;
      if (k < t.size() && t[k].text == "{") {
        i = k + 1;
        continue;
      }
    }
    bool isTypedef = false;
    while (i < t.size() && t[i].word && (IsQualifier(t[i].text) || t[i].text == "typedef")) {
      isTypedef = isTypedef || t[i].text == "typedef";
      ++i;
    }
    if (i > start && (i == t.size() || !t[i].word)) {
      // Qualifiers with no type after them ("uniform out" at the end).
      name = std::string(t[i - 1].text);
      line = t[i - 1].line;
      problem = "qualifier without a type";
      return true;
    }
    for (size_t k = start; k < i; ++k) {
      // "in", "out" and "inout" belong to parameters; the front end crashes
      // on a global declaration with one and no name ("out float;").
      if (t[k].text == "in" || t[k].text == "out" || t[k].text == "inout") {
        name = std::string(t[k].text);
        line = t[k].line;
        problem = "in or out qualifier outside a parameter list";
        return true;
      }
    }
    if (i < t.size() && t[i].word && t[i].text != "struct" && t[i].text != "cbuffer" && t[i].text != "tbuffer") {
      const Token& type = t[i];
      // The type as written, with its template arguments.
      std::string typeText(type.text);
      size_t j = i + 1;
      if (j < t.size() && t[j].text == "<") {
        int angle = 0;
        for (; j < t.size(); ++j) {
          typeText += t[j].text;
          if (t[j].text == "<") ++angle;
          if (t[j].text == ">" && --angle == 0) {
            ++j;
            break;
          }
          if (t[j].text == ";" || t[j].text == "{") break;
        }
      }
      const Token* next = j < t.size() ? &t[j] : nullptr;
      const Token* after = j + 1 < t.size() ? &t[j + 1] : nullptr;
      const bool isVoid = voidTypes.count(type.text) != 0;
      const bool isFunction = next && next->word && after && after->text == "(";
      if (isFunction && !isTypedef) functions.emplace(next->text, next);
      if (isFunction && !isTypedef) {
        if (const Token* unnamed = FindUnnamedParameter(t, j + 1)) {
          name = std::string(unnamed->text);
          line = unnamed->line;
          problem = "parameter without a name";
          return true;
        }
        if (const Token* size = FindBadParameterArraySize(t, j + 1)) {
          name = std::string(size->text);
          line = size->line;
          problem = "array size is not an integer constant expression";
          return true;
        }
        if (const Token* stray = FindStrayAfterParameters(t, j + 1)) {
          name = std::string(stray->text);
          line = stray->line;
          problem = "unexpected after a function's parameters";
          return true;
        }
      }
      if (isTypedef) {
        if (next && next->word) typeNames.insert(next->text);
        if (isVoid && next && next->word) voidTypes.insert(next->text);
      } else if (isVoid && next && next->text == ";") {
        // "void;" declares nothing.
      } else if (isVoid && !isFunction) {
        name = next && next->word ? std::string(next->text) : std::string();
        line = next ? next->line : type.line;
        problem = "illegal use of type 'void'";
        return true;
      } else if (!isFunction && next && next->word) {
        // Every name of the declaration, up to its ";", and past each
        // initializer ("= ...") to the "," that begins the next name.
        int depth = 0, angle = 0;
        bool expectName = true;
        bool initializer = false;
        bool operandEnded = false;  // the initializer's last token ends an operand
        size_t openAt = 0;          // the initializer's outermost "("
        for (size_t k = j; k < t.size(); ++k) {
          const std::string_view x = t[k].text;
          if (initializer) {
            // A name right after a whole operand ("= 1 m", "= sin(x) m",
            // "= {1, 2} m") is a missing comma; a bracketed type before
            // it is a cast ("= (float)m").
            if (depth == 0 && t[k].word && operandEnded) {
              name = std::string(x);
              line = t[k].line;
              problem = "unexpected name in a declaration";
              return true;
            }
            if (x == "(" && depth == 0) openAt = k;
            if (x == "(" || x == "[" || x == "{") ++depth;
            if ((x == ")" || x == "]" || x == "}") && depth > 0) --depth;
            if (depth == 0 && x == ";") break;
            if (depth == 0 && x == ",") {
              initializer = false;
              expectName = true;
              continue;
            }
            const bool number =
                !x.empty() && (std::isdigit(static_cast<unsigned char>(x[0])) || (x[0] == '.' && x.size() > 1));
            const bool call = x == ")" && openAt > 0 &&
                              (t[openAt - 1].word || t[openAt - 1].text == ")" || t[openAt - 1].text == "]");
            operandEnded = depth == 0 && (t[k].word || number || call || x == "]" || x == "}");
            continue;
          }
          if (x == "=" && depth == 0 && angle == 0) {
            initializer = true;
            operandEnded = false;
            continue;
          }
          if (x == "[" && depth == 0) {
            // An array size: an integer constant expression up to its "]".
            const size_t close = CloseOf(t, k);
            if (close >= t.size() || !IsConstantExpressionShape(t, k + 1, close)) {
              name = std::string(t[k].text);
              line = t[k].line;
              problem = "array size is not an integer constant expression";
              return true;
            }
          }
          if (x == "(" || x == "[" || x == "{") ++depth;
          if ((x == ")" || x == "]" || x == "}") && depth > 0) --depth;
          if (depth == 0 && angle == 0 && x == ";") break;
          if (depth == 0 && x == ",") expectName = true;
          // Annotations ("<string UIName = "x";>") are not looked into; a
          // name after one is another missing comma.
          if (depth == 0 && x == "<") ++angle;
          if (depth == 0 && x == ">" && angle > 0) --angle;
          if (depth == 0 && angle == 0 && t[k].word && !expectName) {
            // After a declared name only a semantic or register follows
            // ": NAME"; another name ("float4 a b;") is a missing comma.
            if (!(k > 0 && t[k - 1].text == ":")) {
              name = std::string(x);
              line = t[k].line;
              problem = "unexpected name in a declaration";
              return true;
            }
          }
          if (depth == 0 && angle == 0 && expectName && t[k].word) {
            expectName = false;
            if (declare(t[k], typeText + ArraySuffix(t, k))) return true;
          }
        }
      }
    }
    // On to the end of the statement: a ";" outside brackets, or the "}"
    // that closes a body begun in it.
    if (i == start && i < t.size() && (t[i].text == ";" || t[i].text == "}")) {
      ++i;
      continue;
    }
    const bool isStruct = i < t.size() && t[i].word && t[i].text == "struct";
    // "struct S { ... } s;" declares s of type S; an unnamed structure's
    // variables have a type of their own.
    const std::string structType =
        isStruct && i + 1 < t.size() && t[i + 1].word ? std::string(t[i + 1].text) : "struct@" + std::to_string(i);
    if (isStruct && i + 1 < t.size() && t[i + 1].word) typeNames.insert(t[i + 1].text);
    int depth = 0;
    for (; i < t.size(); ++i) {
      const std::string_view x = t[i].text;
      if (x == "{" || x == "(" || x == "[") {
        ++depth;
      } else if (x == "}" || x == ")" || x == "]") {
        if (depth > 0) --depth;
        if (x == "}" && depth == 0) {
          ++i;
          // The variables declared with the structure, up to its ";".
          for (size_t k = i; isStruct && k < t.size() && t[k].text != ";" && t[k].text != "{"; ++k) {
            if (t[k].word && (k == i || t[k - 1].text == ",") && declare(t[k], structType + ArraySuffix(t, k))) {
              return true;
            }
          }
          break;
        }
      } else if (x == ";" && depth == 0) {
        ++i;
        break;
      }
    }
  }
  // A global variable named as a function: the front end crashes when the
  // function is the entry point.
  for (const auto& [function, token] : functions) {
    if (globals.count(function) != 0) {
      name = std::string(function);
      line = token->line;
      problem = "redefinition of a global variable as a function";
      return true;
    }
  }
  return false;
}

}  // namespace d3dx
