/*
 * Turns shader assembly text into a ShaderCode list and passes that to the translator. Parse first
 * strips comments and replaces defined names, then reads the version line, which selects the
 * register limits and the one model bit that the later rules test. After that it takes one line at
 * a time: the opcode is looked up in kOps, operands go through parseDst and parseSrc, and the
 * result is checked against declarations and writes kept in Context. Order in the source matters,
 * since a check sees only what earlier lines recorded. Errors are collected rather than thrown,
 * and Parse succeeds only when none were counted.
 */
#include "platform/d3dx/ShaderAssembler.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "platform/d3dx/ShaderTranslator.h"

namespace d3dx {

using namespace shader;

namespace {

// One bit per shader model the assembler knows.
enum : uint32_t {
  kVs11 = 1,
  kVs20 = 2,
  kPs11 = 4,
  kPs12 = 8,
  kPs13 = 16,
  kPs14 = 32,
  kPs20 = 64,
  // Groups of the bits above. ctx.model holds a single bit, so the code tests a group with & and
  // one model with ==.
  kVs = kVs11 | kVs20,
  kPs1 = kPs11 | kPs12 | kPs13 | kPs14,
  kPs13Down = kPs11 | kPs12 | kPs13,
  kPs = kPs1 | kPs20,
  kAll = kVs | kPs,
};

// Selects the rules an instruction meets in Parse. Arith can be paired with '+' and scaled in
// ps_1_x, Texture must come before Arith there, Flow has its operands checked in a switch of its
// own, and Decl covers the rows that Parse handles in separate branches.
enum class OpKind : uint8_t { Arith, Texture, Decl, Flow };

// One row of the instruction table. models is the set of shader models that accept the name, srcs
// leaves out the destination, and slots is added up for vertex shaders only.
struct OpInfo {
  const char* name;
  Op op;
  bool dst;
  int srcs;  // -1: checked by the instruction itself
  uint32_t models;
  OpKind kind;
  int slots;
};

// Both lookups below return the first row that matches, so a name or an op must not appear twice.
// A new instruction that reads other components than it writes also needs a case in ReadMask, or
// the warning about unwritten temporaries goes by the wrong components.
const OpInfo kOps[] = {
    {"nop", Op::Nop, false, 0, kAll, OpKind::Arith, 1},
    {"mov", Op::Mov, true, 1, kAll, OpKind::Arith, 1},
    {"add", Op::Add, true, 2, kAll, OpKind::Arith, 1},
    {"sub", Op::Sub, true, 2, kAll, OpKind::Arith, 1},
    {"mul", Op::Mul, true, 2, kAll, OpKind::Arith, 1},
    {"mad", Op::Mad, true, 3, kAll, OpKind::Arith, 1},
    {"dp3", Op::Dp3, true, 2, kAll, OpKind::Arith, 1},
    {"dp4", Op::Dp4, true, 2, kVs | kPs12 | kPs13 | kPs14 | kPs20, OpKind::Arith, 1},
    {"dp2add", Op::Dp2add, true, 3, kPs20, OpKind::Arith, 1},
    {"lrp", Op::Lrp, true, 3, kVs20 | kPs, OpKind::Arith, 1},
    {"cnd", Op::Cnd, true, 3, kPs1, OpKind::Arith, 1},
    {"cmp", Op::Cmp, true, 3, kPs12 | kPs13 | kPs14 | kPs20, OpKind::Arith, 1},
    {"min", Op::Min, true, 2, kVs | kPs20, OpKind::Arith, 1},
    {"max", Op::Max, true, 2, kVs | kPs20, OpKind::Arith, 1},
    {"rcp", Op::Rcp, true, 1, kVs | kPs20, OpKind::Arith, 1},
    {"rsq", Op::Rsq, true, 1, kVs | kPs20, OpKind::Arith, 1},
    {"exp", Op::Exp, true, 1, kVs | kPs20, OpKind::Arith, 1},
    {"expp", Op::Expp, true, 1, kVs, OpKind::Arith, 1},
    {"log", Op::Log, true, 1, kVs | kPs20, OpKind::Arith, 1},
    {"logp", Op::Logp, true, 1, kVs, OpKind::Arith, 1},
    {"frc", Op::Frc, true, 1, kVs | kPs20, OpKind::Arith, 1},
    {"abs", Op::Abs, true, 1, kVs20 | kPs20, OpKind::Arith, 1},
    {"nrm", Op::Nrm, true, 1, kVs20 | kPs20, OpKind::Arith, 3},
    {"pow", Op::Pow, true, 2, kVs20 | kPs20, OpKind::Arith, 3},
    {"crs", Op::Crs, true, 2, kVs20 | kPs20, OpKind::Arith, 2},
    {"sincos", Op::Sincos, true, -1, kVs20 | kPs20, OpKind::Arith, 8},
    {"sge", Op::Sge, true, 2, kVs, OpKind::Arith, 1},
    {"slt", Op::Slt, true, 2, kVs, OpKind::Arith, 1},
    {"lit", Op::Lit, true, 1, kVs, OpKind::Arith, 1},
    {"dst", Op::Dst, true, 2, kVs, OpKind::Arith, 1},
    {"mova", Op::Mova, true, 1, kVs20, OpKind::Arith, 1},
    {"sgn", Op::Sgn, true, 3, kVs20, OpKind::Arith, 3},
    {"m4x4", Op::M4x4, true, 2, kVs | kPs20, OpKind::Arith, 4},
    {"m4x3", Op::M4x3, true, 2, kVs | kPs20, OpKind::Arith, 3},
    {"m3x4", Op::M3x4, true, 2, kVs | kPs20, OpKind::Arith, 4},
    {"m3x3", Op::M3x3, true, 2, kVs | kPs20, OpKind::Arith, 3},
    {"m3x2", Op::M3x2, true, 2, kVs | kPs20, OpKind::Arith, 2},
    {"bem", Op::Bem, true, 2, kPs14, OpKind::Arith, 2},
    {"def", Op::Def, true, -1, kAll, OpKind::Decl, 0},
    {"defi", Op::Defi, true, -1, kVs20, OpKind::Decl, 0},
    {"defb", Op::Defb, true, -1, kVs20, OpKind::Decl, 0},
    {"dcl", Op::Dcl, true, 0, kVs | kPs20, OpKind::Decl, 0},
    {"rep", Op::Rep, false, 1, kVs20, OpKind::Flow, 1},
    {"endrep", Op::EndRep, false, 0, kVs20, OpKind::Flow, 1},
    {"loop", Op::Loop, false, 2, kVs20, OpKind::Flow, 1},
    {"endloop", Op::EndLoop, false, 0, kVs20, OpKind::Flow, 1},
    {"if", Op::If, false, 1, kVs20, OpKind::Flow, 1},
    {"else", Op::Else, false, 0, kVs20, OpKind::Flow, 1},
    {"endif", Op::EndIf, false, 0, kVs20, OpKind::Flow, 1},
    {"call", Op::Call, false, 1, kVs20, OpKind::Flow, 1},
    {"callnz", Op::CallNz, false, 2, kVs20, OpKind::Flow, 1},
    {"label", Op::Label, false, 1, kVs20, OpKind::Flow, 0},
    {"ret", Op::Ret, false, 0, kVs20, OpKind::Flow, 1},
    {"tex", Op::Tex, true, 0, kPs13Down, OpKind::Texture, 1},
    {"texcoord", Op::TexCoord, true, 0, kPs13Down, OpKind::Texture, 1},
    {"texkill", Op::TexKill, false, 1, kPs, OpKind::Texture, 1},
    {"texbem", Op::TexBem, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texbeml", Op::TexBemL, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texreg2ar", Op::TexReg2Ar, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texreg2gb", Op::TexReg2Gb, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texreg2rgb", Op::TexReg2Rgb, true, 1, kPs12 | kPs13, OpKind::Texture, 1},
    {"texm3x2pad", Op::TexM3x2Pad, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texm3x2tex", Op::TexM3x2Tex, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texm3x2depth", Op::TexM3x2Depth, true, 1, kPs13, OpKind::Texture, 1},
    {"texm3x3pad", Op::TexM3x3Pad, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texm3x3tex", Op::TexM3x3Tex, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texm3x3spec", Op::TexM3x3Spec, true, 2, kPs13Down, OpKind::Texture, 1},
    {"texm3x3vspec", Op::TexM3x3VSpec, true, 1, kPs13Down, OpKind::Texture, 1},
    {"texm3x3", Op::TexM3x3, true, 1, kPs12 | kPs13, OpKind::Texture, 1},
    {"texdp3", Op::TexDp3, true, 1, kPs12 | kPs13, OpKind::Texture, 1},
    {"texdp3tex", Op::TexDp3Tex, true, 1, kPs12 | kPs13, OpKind::Texture, 1},
    {"texld", Op::TexLd, true, -1, kPs14 | kPs20, OpKind::Texture, 1},
    {"texldp", Op::TexLdp, true, 2, kPs20, OpKind::Texture, 1},
    {"texldb", Op::TexLdb, true, 2, kPs20, OpKind::Texture, 1},
    {"texcrd", Op::TexCrd, true, 1, kPs14, OpKind::Texture, 1},
    {"texdepth", Op::TexDepth, true, 0, kPs14, OpKind::Texture, 1},
    {"phase", Op::Phase, false, 0, kPs14, OpKind::Decl, 0},
};

// Lets Parse find the kind of an instruction it has already emitted, which it needs when a '+'
// line asks what it is paired with.
const OpInfo* InfoOf(Op op) {
  for (const OpInfo& info : kOps) {
    if (info.op == op) return &info;
  }
  return nullptr;
}

const OpInfo* FindOp(const std::string& name) {
  for (const OpInfo& info : kOps) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which bytes above 127 become where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Drops inner blanks as well, so an operand written as c[ a0.x + 2 ] reaches the register parser
// as c[a0.x+2].
std::string RemoveSpaces(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

// The underscore belongs to a name but the dot does not. A defined name Tint is therefore replaced
// in Tint.x and left alone in Tint_bx2.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Source lines with the comments taken out (";" and "//" to the end of the
// line, "/* */" across lines), and object-like #define names replaced.
struct SourceLine {
  // Counted from 1 over all source lines, blank and comment lines included, so that messages point
  // at the text as it was written.
  int number;
  std::string text;
};

// Colour and coordinate letters name the same components, and one operand may mix them. The
// callers lower the text first and treat -1 as an error.
int SwizzleIndex(char c) {
  switch (c) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    default: return -1;
  }
}

const char* RegFileLetter(RegFile f) {
  switch (f) {
    case RegFile::Temp: return "r";
    case RegFile::Input: return "v";
    case RegFile::Const: return "c";
    case RegFile::Addr: return "a";
    case RegFile::Texture: return "t";
    case RegFile::RastOut: return "o";
    case RegFile::AttrOut: return "oD";
    case RegFile::TexCrdOut: return "oT";
    case RegFile::ColorOut: return "oC";
    case RegFile::DepthOut: return "oDepth";
    case RegFile::Sampler: return "s";
    case RegFile::ConstInt: return "i";
    case RegFile::ConstBool: return "b";
    case RegFile::Loop: return "aL";
    case RegFile::Label: return "l";
  }
  return "?";
}

// Spells a parsed register for messages. For RastOut the index is a place in names, as parseReg
// sets it: 0, 1 or 2. Another value would read past the array.
std::string RegName(const Reg& r) {
  if (r.file == RegFile::RastOut) {
    static const char* const names[] = {"oPos", "oFog", "oPts"};
    return names[r.index];
  }
  if (r.file == RegFile::DepthOut || r.file == RegFile::Loop) return RegFileLetter(r.file);
  return std::string(RegFileLetter(r.file)) + std::to_string(r.index);
}

// Takes an optional f suffix, as in 0.5f, and demands that strtof uses up the rest, so 1.0x is
// refused. An empty operand is refused too.
bool ParseFloat(const std::string& text, float& out) {
  std::string t = text;
  if (!t.empty() && (t.back() == 'f' || t.back() == 'F')) t.pop_back();
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtof(t.c_str(), &end);
  return end && *end == '\0';
}

// The whole text must be a decimal integer: 12 passes, while 12a, 1.5 and an empty operand fail
// and leave out unchanged.
bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

// The components of source `k` that an instruction reads, before its
// swizzle; most read what they write.
uint8_t ReadMask(Op op, size_t k, uint8_t dstMask) {
  // The result serves only readSrc's warning about unwritten temporaries. Bits 0 to 3 stand for x
  // to w, so 0x7 is .xyz and 0xB is .xyw. A 0 means that the source is not tracked, as with the
  // matrix operand of m4x4, whose rows lie in several registers.
  switch (op) {
    case Op::Dp3: case Op::Crs: case Op::TexCrd: return 0x7;
    case Op::Dp4: return 0xF;
    case Op::M4x4: case Op::M4x3: return k == 0 ? 0xF : 0;
    case Op::M3x4: case Op::M3x3: case Op::M3x2: return k == 0 ? 0x7 : 0;
    case Op::Dp2add: return k < 2 ? 0x3 : 0x1;
    case Op::Lit: return 0xB;
    case Op::Dst: return k == 0 ? 0x6 : 0xA;
    case Op::Rcp: case Op::Rsq: case Op::Exp: case Op::Expp: case Op::Log: case Op::Logp: case Op::Pow:
    case Op::Sincos:
      return k < 2 ? 0x1 : 0;
    case Op::Bem: return 0x3;
    case Op::TexLd: return k == 0 ? 0x3 : 0;
    case Op::TexLdp: case Op::TexLdb: return k == 0 ? 0xB : 0;
    case Op::TexKill: return 0x7;
    // The length needs all of .xyz whatever is written, while .w is read only when the mask writes
    // it.
    case Op::Nrm: return static_cast<uint8_t>(0x7 | (dstMask & 0x8));
    default: return dstMask;
  }
}

}  // namespace

// The state of one Parse call. The model and limits are set once from the version line; the sets
// and flags then grow with each accepted line, so a check sees only what stands earlier in the
// source.
struct ShaderAssembler::Context {
  ShaderCode* code = nullptr;
  uint32_t model = 0;
  // register limits of the model
  int temps = 0, inputs = 0, consts = 0, textures = 0;
  // declarations seen
  std::map<int, std::pair<DeclUsage, int>> vsInputs;
  // Pairs of usage number and usage index. They catch two registers declared with one usage, while
  // vsInputs catches one register declared twice.
  std::set<std::pair<int, int>> vsUsages;
  std::set<int> psTexDecl, psColorDecl, samplerDecl;
  std::set<int> constDefs;
  // ps_1_x state
  std::set<int> texDefined;   // t# written by a texture instruction (ps_1_1-1_3)
  // Set by the first arithmetic instruction and cleared by phase. While it is set, ps_1_x refuses
  // texture instructions.
  bool arithSeen = false;     // in the current phase
  // 0 before the phase instruction and 1 after it.
  int phase = 0;
  // The first two count pixel shader instructions and start again at phase; slotCount adds up the
  // table's slots for vertex shaders.
  int texCount = 0, arithCount = 0, slotCount = 0;
  // temporaries: components written so far
  std::map<int, uint8_t> tempWritten;
  std::set<int> warnedTemps;
  bool oPosWritten = false;
  // flow control
  std::vector<Op> flow;
  // Set at the first label and not cleared again, because from there on the code belongs to
  // subroutines.
  bool inLabel = false;
  std::set<int> labels, calls;
  // It is -1 after a dcl or phase too, so that '+' cannot pair across them. An index stays right
  // when out.code grows, where a pointer could be left dangling.
  int last = -1;  // index of the previous instruction
};

// Reports and counts, but does not stop the parse: the caller usually skips the line and goes on,
// so one run can list several mistakes. The count decides what Parse returns. messages_ must
// already be set, which Parse does first.
void ShaderAssembler::Error(int line, const std::string& text) {
  ++errors_;
  *messages_ += name_ + "(" + std::to_string(line) + "): error: " + text + "\n";
}

// Leaves errors_ alone, so a shader with warnings still assembles.
void ShaderAssembler::Warning(int line, const std::string& text) {
  *messages_ += name_ + "(" + std::to_string(line) + "): warning: " + text + "\n";
}

// Works in three steps: the text becomes clean numbered lines, the version sets the limits, and
// then each further line becomes an Instr or an error. When it returns false, out may hold the
// instructions accepted so far and must not be used as a program.
bool ShaderAssembler::Parse(std::string_view text, ShaderCode& out, std::string& messages) {
  messages_ = &messages;
  errors_ = 0;
  out = ShaderCode();

  // Comments and #define.
  std::vector<SourceLine> lines;
  std::vector<std::pair<std::string, std::string>> defines;
  {
    // Kept outside the line loop because a block comment may run over several lines.
    bool inBlock = false;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t nl = text.find('\n', pos);
      if (nl == std::string_view::npos) nl = text.size();
      std::string_view raw = text.substr(pos, nl - pos);
      pos = nl + 1;
      ++number;
      std::string clean;
      for (size_t i = 0; i < raw.size(); ++i) {
        if (inBlock) {
          if (raw[i] == '*' && i + 1 < raw.size() && raw[i + 1] == '/') {
            inBlock = false;
            ++i;
          }
          continue;
        }
        if (raw[i] == ';') break;
        if (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/') break;
        if (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '*') {
          inBlock = true;
          ++i;
          continue;
        }
        clean += raw[i] == '\r' || raw[i] == '\t' ? ' ' : raw[i];
      }
      std::string t = Trim(clean);
      if (t.empty()) {
        if (nl == text.size()) break;
        continue;
      }
      if (t[0] == '#') {
        std::string rest = Trim(std::string_view(t).substr(1));
        if (rest.rfind("define", 0) == 0 && rest.size() > 6 && std::isspace(static_cast<unsigned char>(rest[6]))) {
          std::string body = Trim(std::string_view(rest).substr(6));
          size_t e = 0;
          while (e < body.size() && IsIdentChar(body[e])) ++e;
          // A bracket directly after the name makes a function-like macro, which is refused. With
          // a blank between, as in #define A (1), the bracket belongs to the value, as in C. An e
          // of 0 means that no name was found.
          if (e == 0 || (e < body.size() && body[e] == '(')) {
            Error(number, "only object-like #define is supported");
          } else {
            defines.emplace_back(body.substr(0, e), Trim(std::string_view(body).substr(e)));
          }
        } else {
          Error(number, "unsupported preprocessor directive '#" + rest.substr(0, rest.find(' ')) + "'");
        }
        if (nl == text.size()) break;
        continue;
      }
      // Replace defined names (whole identifiers).
      for (const auto& [name, value] : defines) {
        // Defines apply in the order they were met, each to the result of the ones before. With A
        // defined as B and then B as c0, the text A ends as c0; defined the other way round it
        // stays B. Names are case-sensitive, and only lines after the define are changed.
        std::string replaced;
        size_t i = 0;
        while (i < t.size()) {
          if (IsIdentChar(t[i]) && (i == 0 || !IsIdentChar(t[i - 1])) && t.compare(i, name.size(), name) == 0 &&
              (i + name.size() == t.size() || !IsIdentChar(t[i + name.size()]))) {
            // The value goes to the output and is not scanned again for the same name, so a define
            // whose value contains its own name cannot loop.
            replaced += value;
            i += name.size();
          } else {
            replaced += t[i++];
          }
        }
        t = replaced;
      }
      lines.push_back({number, t});
      if (nl == text.size()) break;
    }
  }

  if (lines.empty()) {
    Error(1, "no shader version (vs_1_1, vs_2_0, ps_1_1 ... ps_2_0)");
    return false;
  }

  // The version comes first.
  Context ctx;
  ctx.code = &out;
  {
    // With blanks removed, case lowered and dots turned into underscores, vs.1.1 and VS_1_1 both
    // match the row vs_1_1.
    std::string v = Lower(RemoveSpaces(lines[0].text));
    for (char& c : v) {
      if (c == '.') c = '_';
    }
    struct VersionRow {
      const char* text;
      ShaderStage stage;
      int major, minor;
      uint32_t model;
    };
    // vs_1_0 and ps_1_0 are treated as 1_1. Each row carries exactly one model bit, which the ==
    // tests on ctx.model depend on.
    static const VersionRow versions[] = {
        {"vs_1_0", ShaderStage::Vertex, 1, 1, kVs11}, {"vs_1_1", ShaderStage::Vertex, 1, 1, kVs11},
        {"vs_2_0", ShaderStage::Vertex, 2, 0, kVs20}, {"ps_1_0", ShaderStage::Pixel, 1, 1, kPs11},
        {"ps_1_1", ShaderStage::Pixel, 1, 1, kPs11},  {"ps_1_2", ShaderStage::Pixel, 1, 2, kPs12},
        {"ps_1_3", ShaderStage::Pixel, 1, 3, kPs13},  {"ps_1_4", ShaderStage::Pixel, 1, 4, kPs14},
        {"ps_2_0", ShaderStage::Pixel, 2, 0, kPs20},
    };
    for (const VersionRow& row : versions) {
      if (v == row.text) {
        out.stage = row.stage;
        out.major = row.major;
        out.minor = row.minor;
        ctx.model = row.model;
      }
    }
    // Each row has a nonzero model, so 0 means that none matched. Without a model there are no
    // limits to check against, and the parse ends here instead of going on to the next line.
    if (!ctx.model) {
      if ((v.rfind("vs_", 0) == 0 || v.rfind("ps_", 0) == 0)) {
        Error(lines[0].number, "unsupported shader version '" + Trim(lines[0].text) + "'");
      } else {
        Error(lines[0].number, "the shader must begin with its version (vs_1_1, vs_2_0, ps_1_1 ... ps_2_0)");
      }
      return false;
    }
  }
  const bool vs = out.stage == ShaderStage::Vertex;
  // These are counts, so the highest register number is one less: with temps 12 the last one is
  // r11. textures stays 0 for vertex shaders, which have no t# registers.
  if (vs) {
    ctx.temps = 12;
    ctx.inputs = 16;
    ctx.consts = 256;
  } else if (ctx.model & kPs13Down) {
    ctx.temps = 2;
    ctx.inputs = 2;
    ctx.consts = 8;
    ctx.textures = 4;
  } else if (ctx.model == kPs14) {
    ctx.temps = 6;
    ctx.inputs = 2;
    ctx.consts = 8;
    ctx.textures = 6;
  } else {
    ctx.temps = 12;
    ctx.inputs = 2;
    ctx.consts = 32;
    ctx.textures = 8;
  }

  // ---- register parsing -------------------------------------------------
  auto parseReg = [&](const std::string& token, int line, Reg& reg) -> bool {
    // Splits the name into letters, digits and a remainder: R3 gives r and 3, while c[a0.x+2]
    // gives c, no digits and the bracket part. Each failure reports its own error before returning
    // false, so a caller only has to skip the line.
    std::string t = Lower(token);
    size_t i = 0;
    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
    std::string letters = t.substr(0, i);
    size_t digitsStart = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    std::string digits = t.substr(digitsStart, i - digitsStart);
    std::string rest = t.substr(i);
    // -1 marks a register written without a number, which need refuses.
    int index = digits.empty() ? -1 : std::atoi(digits.c_str());
    reg = Reg();
    // The common ending for numbered registers: it stores file and index, or reports a number that
    // is missing or not below limit.
    auto need = [&](RegFile f, int limit) -> bool {
      reg.file = f;
      if (index < 0) {
        Error(line, "register '" + token + "' needs a number");
        return false;
      }
      if (index >= limit) {
        Error(line, "register '" + token + "' is out of range for this shader version");
        return false;
      }
      reg.index = index;
      return true;
    };
    // The only remainder allowed is a bracket directly after c, so both c2[a0.x] and r0x are
    // refused as unknown.
    if (!rest.empty()) {
      if (letters == "c" && digits.empty() && rest.front() == '[' && rest.back() == ']') {
        // c[n], c[a0.x + n], c[n + a0.x], c[aL + n]
        std::string inner = rest.substr(1, rest.size() - 2);
        reg.file = RegFile::Const;
        // Plain numbers add up in offset, and a single register term may stand among them:
        // c[a0.x+5-2] becomes a relative register with index 3.
        int offset = 0;
        bool rel = false;
        size_t p = 0;
        int sign = 1;
        while (p < inner.size()) {
          size_t q = p;
          while (q < inner.size() && inner[q] != '+' && inner[q] != '-') ++q;
          std::string term = inner.substr(p, q - p);
          // A leading sign or two signs in a row leave an empty term, so c[-1] and c[a0.x+-1] are
          // refused. A negative offset follows the register, as in c[a0.x-1].
          if (term.empty()) {
            Error(line, "malformed relative address '" + token + "'");
            return false;
          }
          if (std::isdigit(static_cast<unsigned char>(term[0]))) {
            int n = 0;
            if (!ParseInt(term, n)) {
              Error(line, "malformed relative address '" + token + "'");
              return false;
            }
            offset += sign * n;
          } else if (term.rfind("a0", 0) == 0 && sign > 0 && !rel) {
            rel = true;
            reg.relFile = RegFile::Addr;
            // A bare a0 means a0.x.
            reg.relComponent = 0;
            if (term.size() > 2) {
              if (term.size() != 4 || term[2] != '.' || SwizzleIndex(term[3]) < 0) {
                Error(line, "malformed relative address '" + token + "'");
                return false;
              }
              reg.relComponent = SwizzleIndex(term[3]);
            }
            if (!(ctx.model & kVs)) {
              Error(line, "relative addressing is only available in vertex shaders");
              return false;
            }
            if (ctx.model == kVs11 && reg.relComponent != 0) {
              Error(line, "vs_1_1 addresses constants with a0.x only");
              return false;
            }
          } else if (term == "al" && sign > 0 && !rel) {
            if (ctx.model != kVs20) {
              Error(line, "aL needs vs_2_0");
              return false;
            }
            rel = true;
            reg.relFile = RegFile::Loop;
          } else {
            Error(line, "malformed relative address '" + token + "'");
            return false;
          }
          // The sign that ended this term belongs to the next one.
          if (q < inner.size()) sign = inner[q] == '+' ? 1 : -1;
          p = q + 1;
          if (q >= inner.size()) break;
        }
        reg.relative = rel;
        reg.index = offset;
        // Only a fixed index can be checked here. With a relative address the register is known
        // only when the shader runs.
        if (!rel && (offset < 0 || offset >= ctx.consts)) {
          Error(line, "register '" + token + "' is out of range for this shader version");
          return false;
        }
        return true;
      }
      Error(line, "unknown register '" + token + "'");
      return false;
    }
    if (letters == "r") return need(RegFile::Temp, ctx.temps);
    if (letters == "v") return need(RegFile::Input, ctx.inputs);
    if (letters == "c") return need(RegFile::Const, ctx.consts);
    // From here on a letter counts only in the models that have the register. In another model it
    // falls through to the last error, which names the shader version, rather than to a range
    // error from need.
    if (letters == "a" && vs) return need(RegFile::Addr, 1);
    if (letters == "t" && !vs) return need(RegFile::Texture, ctx.textures);
    if (letters == "s" && ctx.model == kPs20) return need(RegFile::Sampler, 16);
    if (letters == "i" && ctx.model == kVs20) return need(RegFile::ConstInt, 16);
    if (letters == "b" && ctx.model == kVs20) return need(RegFile::ConstBool, 16);
    if (letters == "l" && ctx.model == kVs20) return need(RegFile::Label, 2048);
    if (letters == "al" && ctx.model == kVs20 && digits.empty()) {
      reg.file = RegFile::Loop;
      return true;
    }
    if (vs && digits.empty()) {
      if (letters == "opos") { reg.file = RegFile::RastOut; reg.index = 0; return true; }
      if (letters == "ofog") { reg.file = RegFile::RastOut; reg.index = 1; return true; }
      if (letters == "opts") { reg.file = RegFile::RastOut; reg.index = 2; return true; }
    }
    if (vs && letters == "od") return need(RegFile::AttrOut, 2);
    if (vs && letters == "ot") return need(RegFile::TexCrdOut, 8);
    if (ctx.model == kPs20 && letters == "oc") return need(RegFile::ColorOut, 4);
    if (ctx.model == kPs20 && letters == "odepth" && digits.empty()) {
      reg.file = RegFile::DepthOut;
      return true;
    }
    Error(line, "unknown register '" + token + "' for this shader version");
    return false;
  };

  auto parseSrc = [&](const std::string& raw, int line, Src& src) -> bool {
    // Reads the operand from left to right: a minus, the 1- prefix, the register, then modifiers
    // and a swizzle. It checks form and version only; whether the instruction may read the
    // register is decided later by srcFileOk and readSrc.
    std::string t = RemoveSpaces(raw);
    src = Src();
    if (!t.empty() && t[0] == '-') {
      src.negate = true;
      t = t.substr(1);
    }
    if (t.size() > 2 && t[0] == '1' && t[1] == '-') {
      if (!(ctx.model & kPs1)) {
        Error(line, "the invert modifier (1-) needs ps_1_x");
        return false;
      }
      // Stored as the operand's one modifier, so 1-r0_bias fails below as a second modifier. A
      // minus is kept apart in negate and does not count.
      src.mod = SrcMod::Invert;
      t = t.substr(2);
    }
    // the register: letters and digits, or c[...]
    size_t i = 0;
    while (i < t.size() && std::isalnum(static_cast<unsigned char>(t[i]))) ++i;
    // The bracket is taken whole because the dot in c[a0.x] would otherwise look like the start of
    // a swizzle.
    if (i < t.size() && t[i] == '[') {
      size_t close = t.find(']', i);
      if (close == std::string::npos) {
        Error(line, "missing ']' in '" + raw + "'");
        return false;
      }
      i = close + 1;
    }
    if (i == 0) {
      Error(line, "missing register in operand '" + Trim(raw) + "'");
      return false;
    }
    if (!parseReg(t.substr(0, i), line, src.reg)) return false;
    std::string rest = Lower(t.substr(i));
    // Each pass takes one modifier or swizzle off the front, so r0_bx2.a and r0.a_bx2 give the
    // same operand.
    while (!rest.empty()) {
      if (rest[0] == '_') {
        size_t e = 1;
        while (e < rest.size() && rest[e] != '_' && rest[e] != '.') ++e;
        std::string m = rest.substr(1, e - 1);
        rest = rest.substr(e);
        if (src.mod != SrcMod::None) {
          Error(line, "more than one source modifier on '" + Trim(raw) + "'");
          return false;
        }
        if (m == "bias") src.mod = SrcMod::Bias;
        else if (m == "bx2") src.mod = SrcMod::Bx2;
        else if (m == "x2") src.mod = SrcMod::X2;
        else if (m == "dz" || m == "db") src.mod = SrcMod::Dz;
        else if (m == "dw" || m == "da") src.mod = SrcMod::Dw;
        else {
          Error(line, "unknown source modifier '_" + m + "'");
          return false;
        }
        // _bias and _bx2 work in all of ps_1_x, while _x2, _dz and _dw need ps_1_4.
        bool ok = (ctx.model & kPs1) != 0;
        if (src.mod == SrcMod::X2 || src.mod == SrcMod::Dz || src.mod == SrcMod::Dw) ok = ctx.model == kPs14;
        if (!ok) {
          Error(line, "source modifier '_" + m + "' is not available in this shader version");
          return false;
        }
      } else if (rest[0] == '.') {
        size_t e = 1;
        while (e < rest.size() && rest[e] != '_') ++e;
        std::string s = rest.substr(1, e - 1);
        rest = rest.substr(e);
        if (s.empty() || s.size() > 4 || src.swizzled) {
          Error(line, "malformed swizzle in '" + Trim(raw) + "'");
          return false;
        }
        // A short selector repeats its last letter: .xy becomes x y y y, and .a becomes w four
        // times. swizzleLength keeps the number of letters written, so that rules asking for a
        // single letter can tell .a from .aaaa.
        for (size_t k = 0; k < 4; ++k) {
          int c = SwizzleIndex(s[std::min(k, s.size() - 1)]);
          if (c < 0) {
            Error(line, "malformed swizzle in '" + Trim(raw) + "'");
            return false;
          }
          src.swizzle[k] = static_cast<uint8_t>(c);
        }
        src.swizzled = true;
        src.swizzleLength = static_cast<int>(s.size());
      } else {
        Error(line, "unexpected '" + rest + "' in operand '" + Trim(raw) + "'");
        return false;
      }
    }
    if (ctx.model & kPs1) {
      // ps_1_x selects whole registers or replicates one channel; ps_1_4
      // also has .xyz and .xyw for texture coordinates.
      bool identity = !src.swizzled || (src.swizzle[0] == 0 && src.swizzle[1] == 1 && src.swizzle[2] == 2 &&
                                        src.swizzle[3] == 3);
      bool replicate = src.swizzleLength == 1;
      bool texSel = src.swizzleLength == 3 && src.swizzle[0] == 0 && src.swizzle[1] == 1 &&
                    (src.swizzle[2] == 2 || src.swizzle[2] == 3);
      // So r0.a passes in each ps_1_x version, t0.xyw only in ps_1_4, and r0.bgr in none of them.
      if (!identity && !replicate && !(ctx.model == kPs14 && texSel)) {
        Error(line, "swizzle '" + Trim(raw) + "' is not available in ps_1_x");
        return false;
      }
    }
    return true;
  };

  auto parseDst = [&](const std::string& raw, int line, Dst& dst) -> bool {
    std::string t = RemoveSpaces(raw);
    size_t dot = t.find('.');
    size_t bracket = t.find(']');
    // In c[a0.x].y the first dot lies inside the brackets, so the mask is looked for after the
    // closing one.
    if (bracket != std::string::npos && dot != std::string::npos && dot < bracket) dot = t.find('.', bracket);
    std::string regText = dot == std::string::npos ? t : t.substr(0, dot);
    if (!parseReg(regText, line, dst.reg)) return false;
    // A destination without a mask writes all four components.
    dst.mask = 0xF;
    if (dot != std::string::npos) {
      std::string m = Lower(t.substr(dot + 1));
      uint8_t mask = 0;
      int lastComponent = -1;
      if (m.empty() || m.size() > 4) {
        Error(line, "malformed write mask in '" + Trim(raw) + "'");
        return false;
      }
      for (char c : m) {
        int k = SwizzleIndex(c);
        // Components must rise, which rules out repeats and wrong order at once: .xz gives mask 5,
        // while .zx and .xx are refused. An unknown letter gives -1 and fails the same test.
        if (k <= lastComponent) {
          Error(line, "malformed write mask in '" + Trim(raw) + "' (components must be in order)");
          return false;
        }
        lastComponent = k;
        mask |= static_cast<uint8_t>(1 << k);
      }
      dst.mask = mask;
    }
    return true;
  };

  // ---- instructions -----------------------------------------------------
  auto readSrc = [&](const Src& s, int line, uint8_t components) {
    // Which components of a temporary are read before they are written.
    if (s.reg.file == RegFile::Temp) {
      // Translates the components the instruction wants into those the swizzle fetches: for
      // r1.wzyx with components 0x1 only w is read, so used is 0x8.
      uint8_t used = 0;
      for (int k = 0; k < 4; ++k) {
        if (components & (1 << k)) used |= static_cast<uint8_t>(1 << s.swizzle[k]);
      }
      uint8_t written = ctx.tempWritten[s.reg.index];
      // Given once for each register, and only in the main program outside open blocks. Inside a
      // branch or subroutine the order of the lines does not show what has already run.
      if ((used & ~written) && !ctx.warnedTemps.count(s.reg.index) && ctx.flow.empty() && !ctx.inLabel) {
        ctx.warnedTemps.insert(s.reg.index);
        Warning(line, "r" + std::to_string(s.reg.index) + " is read before it is written (it reads as 0)");
      }
    }
    // The checks from here on report without telling the caller, so the instruction is still
    // appended. The error count makes Parse return false all the same.
    if (s.reg.file == RegFile::Input) {
      if (vs && !ctx.vsInputs.count(s.reg.index)) {
        Error(line, "input register v" + std::to_string(s.reg.index) + " is read without a dcl");
      }
      if (ctx.model == kPs20 && !ctx.psColorDecl.count(s.reg.index)) {
        Error(line, "input register v" + std::to_string(s.reg.index) + " is read without a dcl");
      }
      if (ctx.model == kPs14 && ctx.phase == 0) {
        Error(line, "ps_1_4 reads v" + std::to_string(s.reg.index) + " only after the phase instruction");
      }
    }
    if (s.reg.file == RegFile::Texture) {
      if ((ctx.model & kPs13Down) && !ctx.texDefined.count(s.reg.index)) {
        Error(line, "t" + std::to_string(s.reg.index) + " is read before a texture instruction defines it");
      }
      if (ctx.model == kPs20 && !ctx.psTexDecl.count(s.reg.index)) {
        Error(line, "input register t" + std::to_string(s.reg.index) + " is read without a dcl");
      }
    }
  };

  Op texmFamily = Op::Nop;  // an open texm3x2pad or texm3x3pad matrix
  // texmRows counts the pad rows so far, texmFirst is the register the first one wrote, and
  // texmSrc is the source register that all rows must share.
  int texmRows = 0, texmFirst = -1, texmSrc = -1;

  for (size_t li = 1; li < lines.size(); ++li) {
    const int line = lines[li].number;
    std::string body = lines[li].text;
    Instr ins;
    ins.line = line;
    // Only notes the mark. The pairing rules need the opcode and the write mask, so they are
    // applied further down.
    if (body[0] == '+') {
      ins.coissue = true;
      body = Trim(std::string_view(body).substr(1));
    }
    size_t sp = 0;
    while (sp < body.size() && !std::isspace(static_cast<unsigned char>(body[sp]))) ++sp;
    std::string opText = Lower(body.substr(0, sp));
    std::string operandText = Trim(std::string_view(body).substr(sp));
    std::vector<std::string> operands;
    if (!operandText.empty()) {
      size_t p = 0;
      // An empty piece between two commas stays in the list as an empty operand, so mov r0,,r1
      // fails on its operand count and is not taken for mov r0, r1.
      while (true) {
        size_t c = operandText.find(',', p);
        operands.push_back(Trim(std::string_view(operandText).substr(p, c == std::string::npos ? std::string::npos : c - p)));
        if (c == std::string::npos) break;
        p = c + 1;
      }
    }
    // opcode and its modifiers
    std::vector<std::string> parts;
    {
      size_t p = 0;
      // The first part is the instruction and the others are modifiers or a usage: add_x2_sat
      // gives add, x2 and sat, and dcl_texcoord0 gives dcl and texcoord0.
      while (true) {
        size_t u = opText.find('_', p);
        parts.push_back(opText.substr(p, u == std::string::npos ? std::string::npos : u - p));
        if (u == std::string::npos) break;
        p = u + 1;
      }
    }
    const OpInfo* info = FindOp(parts[0]);
    if (!info) {
      // No instruction in the table begins with vs or ps, so such a line is taken for a second
      // version.
      if (opText.rfind("vs", 0) == 0 || opText.rfind("ps", 0) == 0) {
        Error(line, "the version may only appear once, at the start");
      } else {
        Error(line, "unknown instruction '" + parts[0] + "'");
      }
      continue;
    }
    if (!(info->models & ctx.model)) {
      Error(line, "instruction '" + parts[0] + "' is not available in this shader version");
      continue;
    }
    ins.op = info->op;
    ins.hasDst = info->dst;
    bool bad = false;
    bool partial = false;
    // Handled before the modifier loop, because the part after dcl is a usage or a texture kind
    // and would be refused there.
    if (info->op == Op::Dcl) {
      // dcl_usage[n] vN (vertex shaders), dcl tN/vN and dcl_2d sN (ps_2_0)
      std::string usage = parts.size() > 1 ? parts[1] : "";
      for (size_t k = 2; k < parts.size(); ++k) {
        if (parts[k] != "centroid" && parts[k] != "pp") {
          Error(line, "unknown modifier '_" + parts[k] + "' on dcl");
          bad = true;
        }
      }
      if (bad) continue;
      if (operands.size() != 1) {
        Error(line, "dcl takes one register");
        continue;
      }
      if (!parseDst(operands[0], line, ins.dst)) continue;
      const int r = ins.dst.reg.index;
      if (vs) {
        if (ins.dst.reg.file != RegFile::Input) {
          Error(line, "a vertex shader declares input registers v# only");
          continue;
        }
        // Digits at the end are the usage index: texcoord3 splits into texcoord and 3, and plain
        // texcoord gets index 0.
        size_t d = usage.size();
        while (d > 0 && std::isdigit(static_cast<unsigned char>(usage[d - 1]))) --d;
        std::string uname = usage.substr(0, d);
        int uindex = d < usage.size() ? std::atoi(usage.c_str() + d) : 0;
        int found = -1;
        // The usages are numbered 0 to 13 here. One added beyond that would stay unknown until
        // this bound is raised.
        for (int u = 0; u <= 13; ++u) {
          if (uname == DeclUsageName(static_cast<DeclUsage>(u))) found = u;
        }
        if (found < 0) {
          Error(line, usage.empty() ? "dcl needs a usage in a vertex shader (dcl_position, dcl_texcoord0 ...)"
                                    : "unknown usage 'dcl_" + usage + "'");
          continue;
        }
        ins.usage = static_cast<DeclUsage>(found);
        ins.usageIndex = uindex;
        if (AttributeLocation(ins.usage, uindex) < 0) {
          Error(line, "dcl_" + usage + ": no vertex attribute is bound for this usage and index");
          continue;
        }
        for (const auto& [otherReg, other] : ctx.vsInputs) {
          // Two different usages can map to one attribute location and would then read the same
          // data. An exact repeat of a usage is let through, because the checks below report it as
          // declared twice.
          if (AttributeLocation(other.first, other.second) == AttributeLocation(ins.usage, uindex) &&
              !(other.first == ins.usage && other.second == uindex)) {
            Error(line, "dcl_" + usage + " shares its vertex attribute with dcl_" + DeclUsageName(other.first) +
                            std::to_string(other.second) + "; a shader may declare one of them");
            bad = true;
          }
        }
        if (bad) continue;
        if (ctx.vsInputs.count(r)) {
          Error(line, "v" + std::to_string(r) + " is declared twice");
          continue;
        }
        // The insert both tests and records. It comes after all other checks, so a refused dcl
        // leaves vsUsages and vsInputs unchanged.
        if (!ctx.vsUsages.insert({found, uindex}).second) {
          Error(line, "dcl_" + usage + " is declared twice");
          continue;
        }
        ctx.vsInputs[r] = {ins.usage, uindex};
      } else {
        RegFile f = ins.dst.reg.file;
        if (f == RegFile::Sampler) {
          if (usage == "2d") ins.samplerKind = TextureKind::Tex2D;
          else if (usage == "cube") ins.samplerKind = TextureKind::Cube;
          else if (usage == "volume") ins.samplerKind = TextureKind::Volume;
          else {
            Error(line, "a sampler is declared with dcl_2d, dcl_cube or dcl_volume");
            continue;
          }
          if (!ctx.samplerDecl.insert(r).second) {
            Error(line, "s" + std::to_string(r) + " is declared twice");
            continue;
          }
        } else if (f == RegFile::Texture || f == RegFile::Input) {
          if (!usage.empty()) {
            Error(line, "ps_2_0 declares t# and v# with a plain dcl");
            continue;
          }
          // Texture coordinates and colours are kept in separate sets, so t0 and v0 may both be
          // declared.
          std::set<int>& set = f == RegFile::Texture ? ctx.psTexDecl : ctx.psColorDecl;
          if (!set.insert(r).second) {
            Error(line, RegName(ins.dst.reg) + " is declared twice");
            continue;
          }
        } else {
          Error(line, "dcl declares t#, v# or s# in a pixel shader");
          continue;
        }
      }
      out.code.push_back(ins);
      // A '+' line right after a dcl finds no partner.
      ctx.last = -1;
      continue;
    }

    // instruction modifiers
    for (size_t k = 1; k < parts.size(); ++k) {
      const std::string& m = parts[k];
      // Stays false for a suffix that no branch knows, so an unknown modifier gets the same error
      // as one the model lacks. What a branch has already stored in ins does no harm then, since
      // the line is dropped.
      bool ok = false;
      if (m == "sat") {
        ok = !vs && info->kind == OpKind::Arith;
        ins.dst.saturate = true;
      } else if (m == "pp" || m == "centroid") {
        ok = ctx.model == kPs20;
        partial = true;
      } else if (m == "x2" || m == "x4" || m == "d2") {
        ok = (ctx.model & kPs1) && info->kind == OpKind::Arith;
        ins.dst.scale = m == "x2" ? 2.0f : m == "x4" ? 4.0f : 0.5f;
      } else if (m == "x8" || m == "d4" || m == "d8") {
        ok = ctx.model == kPs14 && info->kind == OpKind::Arith;
        ins.dst.scale = m == "x8" ? 8.0f : m == "d4" ? 0.25f : 0.125f;
      }
      if (!ok) {
        Error(line, "modifier '_" + m + "' is not available on '" + parts[0] + "' in this shader version");
        bad = true;
      }
    }
    (void)partial;
    if (bad) continue;

    // operands
    size_t first = 0;
    if (info->op == Op::Def || info->op == Op::Defi || info->op == Op::Defb) {
      // The register and four values, or the register and one value for defb.
      size_t want = info->op == Op::Defb ? 2 : 5;
      if (operands.size() != want) {
        Error(line, std::string(parts[0]) + " takes a register and " + (want == 2 ? "one value" : "four values"));
        continue;
      }
      if (!parseDst(operands[0], line, ins.dst)) continue;
      RegFile need = info->op == Op::Def ? RegFile::Const : info->op == Op::Defi ? RegFile::ConstInt : RegFile::ConstBool;
      // A definition sets a whole register at a fixed number, so a write mask or a relative
      // address is refused.
      if (ins.dst.reg.file != need || ins.dst.reg.relative || ins.dst.mask != 0xF) {
        Error(line, std::string(parts[0]) + " defines a " + RegFileLetter(need) + "# register");
        continue;
      }
      for (size_t k = 1; k < want; ++k) {
        std::string v = RemoveSpaces(operands[k]);
        if (info->op == Op::Def) {
          if (!ParseFloat(v, ins.values[k - 1])) {
            Error(line, "'" + operands[k] + "' is not a number");
            bad = true;
          } else if (ctx.model & kPs1) {
            // ps_1_x constants are held to -1 to 1, so a value of 2.5 is stored as 1.
            ins.values[k - 1] = std::max(-1.0f, std::min(1.0f, ins.values[k - 1]));
          }
        } else if (info->op == Op::Defi) {
          if (!ParseInt(v, ins.ivalues[k - 1])) {
            Error(line, "'" + operands[k] + "' is not an integer");
            bad = true;
          }
        } else {
          std::string b = Lower(v);
          if (b == "true" || b == "1") ins.bvalue = true;
          else if (b == "false" || b == "0") ins.bvalue = false;
          else {
            Error(line, "'" + operands[k] + "' is not true or false");
            bad = true;
          }
        }
      }
      if (bad) continue;
      if (info->op == Op::Def) ctx.constDefs.insert(ins.dst.reg.index);
      out.code.push_back(ins);
      continue;
    }

    size_t srcCount = operands.size();
    if (info->dst) {
      if (operands.empty()) {
        Error(line, "'" + parts[0] + "' needs a destination register");
        continue;
      }
      if (!parseDst(operands[0], line, ins.dst)) continue;
      first = 1;
      // operands still holds the destination, so from here srcCount counts the sources alone and
      // first points at the first of them.
      --srcCount;
    }
    int wantSrcs = info->srcs;
    if (info->op == Op::Sincos) wantSrcs = ctx.model == kPs20 || ctx.model == kVs20 ? 3 : 1;
    // The count depends on the model: ps_1_4 writes texld r0, t0, while ps_2_0 adds the sampler,
    // as in texld r0, t0, s0. The error message below counts the destination as well.
    if (info->op == Op::TexLd) wantSrcs = ctx.model == kPs20 ? 2 : 1;
    if (wantSrcs >= 0 && static_cast<int>(srcCount) != wantSrcs) {
      Error(line, "'" + parts[0] + "' takes " + std::to_string(wantSrcs + (info->dst ? 1 : 0)) + " operands");
      continue;
    }
    for (size_t k = first; k < operands.size(); ++k) {
      Src s;
      if (!parseSrc(operands[k], line, s)) {
        bad = true;
        break;
      }
      ins.src.push_back(s);
    }
    if (bad) continue;

    // ---- register files and rules -----------------------------------------
    const Op op = info->op;
    auto srcFileOk = [&](const Src& s) -> bool {
      RegFile f = s.reg.file;
      if (info->kind == OpKind::Flow) return true;  // checked below
      switch (f) {
        case RegFile::Temp:
        case RegFile::Const:
          return true;
        case RegFile::Input:
          return true;
        case RegFile::Texture:
          // In ps_1_4 a t# is only a coordinate. Arithmetic cannot read it directly and needs
          // texcrd or texld to bring it into an r# first.
          if (ctx.model == kPs14) return op == Op::TexLd || op == Op::TexCrd || op == Op::TexKill;
          return true;
        case RegFile::Sampler:
          return false;  // only as the sampler operand of texld
        default:
          return false;
      }
    };
    for (size_t k = 0; k < ins.src.size(); ++k) {
      const Src& s = ins.src[k];
      // The sampler is the second source, so k is 1, although the message calls it the third
      // operand because it counts the destination.
      bool samplerOperand = (op == Op::TexLd || op == Op::TexLdp || op == Op::TexLdb) && ctx.model == kPs20 && k == 1;
      if (samplerOperand) {
        if (s.reg.file != RegFile::Sampler) {
          Error(line, "the third operand of " + parts[0] + " is a sampler s#");
          bad = true;
        } else if (!ctx.samplerDecl.count(s.reg.index)) {
          Error(line, "sampler s" + std::to_string(s.reg.index) + " is used without a dcl");
          bad = true;
        }
        continue;
      }
      if (!srcFileOk(s)) {
        Error(line, "register " + RegName(s.reg) + " cannot be read by '" + parts[0] + "'");
        bad = true;
      }
    }
    if (bad) continue;

    if (info->dst) {
      RegFile f = ins.dst.reg.file;
      bool ok = false;
      // a0 is written by mov in vs_1_1 and by mova in vs_2_0. A mova to any other register file is
      // refused by the line that follows.
      if (vs) {
        ok = f == RegFile::Temp || f == RegFile::RastOut || f == RegFile::AttrOut || f == RegFile::TexCrdOut ||
             (f == RegFile::Addr && ((ctx.model == kVs11 && op == Op::Mov) || op == Op::Mova));
        if (op == Op::Mova && f != RegFile::Addr) ok = false;
      } else if (ctx.model & kPs13Down) {
        ok = f == RegFile::Temp || f == RegFile::Texture;
      } else if (ctx.model == kPs14) {
        ok = f == RegFile::Temp;
      } else {
        ok = f == RegFile::Temp || f == RegFile::ColorOut || f == RegFile::DepthOut;
      }
      // Relative addresses are for reading only.
      if (ins.dst.reg.relative) ok = false;
      if (!ok) {
        Error(line, "register " + RegName(ins.dst.reg) + " cannot be written by '" + parts[0] + "'");
        continue;
      }
      if (f == RegFile::Addr && ctx.model == kVs11 && ins.dst.mask != 1) {
        Error(line, "vs_1_1 writes a0.x only");
        continue;
      }
      // No mask gives 0xF and .x gives 1, and both are accepted.
      if (f == RegFile::DepthOut && ins.dst.mask != 0xF && ins.dst.mask != 1) {
        Error(line, "oDepth takes no write mask");
        continue;
      }
    }

    // masks the macros need
    auto requireMask = [&](uint8_t allowed, const char* what) -> bool {
      // Each written component must lie in allowed. An m4x3 without a mask writes 0xF and fails
      // against 0x7, so its .xyz has to be spelled out.
      if (ins.dst.mask & ~allowed) {
        Error(line, std::string("'") + parts[0] + "' writes " + what + " only");
        return false;
      }
      return true;
    };
    // bad is false on arrival and at most one of these tests applies to an op, so plain assignment
    // loses no earlier failure.
    if (op == Op::M4x3 || op == Op::M3x3) bad = !requireMask(0x7, ".xyz");
    if (op == Op::M3x2) bad = !requireMask(0x3, ".xy");
    if (op == Op::Sincos) bad = !requireMask(0x3, ".x, .y or .xy");
    if (op == Op::Crs) bad = !requireMask(0x7, ".xyz");
    if (op == Op::Bem && ins.dst.mask != 0x3) {
      Error(line, "bem writes .rg");
      bad = true;
    }
    if (bad) continue;
    // matrix operands: a register base, without modifiers
    if (op == Op::M4x4 || op == Op::M4x3 || op == Op::M3x4 || op == Op::M3x3 || op == Op::M3x2) {
      const Src& m = ins.src[1];
      int rows = op == Op::M4x4 || op == Op::M3x4 ? 4 : op == Op::M3x2 ? 2 : 3;
      if (m.swizzled || m.negate || m.mod != SrcMod::None) {
        Error(line, "the matrix operand of '" + parts[0] + "' takes no swizzle or modifier");
        continue;
      }
      int limit = m.reg.file == RegFile::Temp ? ctx.temps : m.reg.file == RegFile::Const ? ctx.consts : ctx.inputs;
      // The rows take consecutive registers from the named one: m4x4 with c252 uses c252 to c255
      // and fits 256 constants, while c253 gives 257 and is refused. A relative base cannot be
      // checked here.
      if (!m.reg.relative && m.reg.index + rows > limit) {
        Error(line, "the matrix rows of '" + parts[0] + "' run past the last register");
        continue;
      }
    }
    // scalar sources need one component
    if (op == Op::Rcp || op == Op::Rsq || op == Op::Exp || op == Op::Expp || op == Op::Log || op == Op::Logp ||
        op == Op::Pow || op == Op::Sincos) {
      // pow has two scalar sources. For the others, sincos included, only the first one is tested.
      for (size_t k = 0; k < (op == Op::Pow ? 2u : 1u); ++k) {
        Src& s = ins.src[k];
        if (!s.swizzled) {
          // Rewrites the swizzle itself, so everything after this sees a plain .w read: rcp r0.x,
          // c1 takes c1.w.
          for (auto& c : s.swizzle) c = 3;  // no selector: .w
        } else if (s.swizzleLength != 1) {
          Error(line, "'" + parts[0] + "' needs a replicate swizzle (.x, .y, .z or .w) on its source");
          bad = true;
        }
      }
      if (bad) continue;
    }

    // ---- vertex shaders ------------------------------------------------------
    if (vs) {
      // ctx.flow is a stack of open blocks. rep, loop and if push an entry once their operands are
      // accepted, and the closing instructions take it off again.
      if (info->kind == OpKind::Flow) {
        auto srcIs = [&](size_t k, RegFile f, const char* what) -> bool {
          if (ins.src[k].reg.file != f) {
            Error(line, "'" + parts[0] + "' expects " + what);
            return false;
          }
          return true;
        };
        switch (op) {
          case Op::Rep:
            bad = !srcIs(0, RegFile::ConstInt, "an integer register i#");
            if (!bad) ctx.flow.push_back(Op::Rep);
            break;
          case Op::Loop:
            bad = !srcIs(0, RegFile::Loop, "aL") || !srcIs(1, RegFile::ConstInt, "an integer register i#");
            if (!bad) ctx.flow.push_back(Op::Loop);
            break;
          case Op::If:
            bad = !srcIs(0, RegFile::ConstBool, "a boolean register b#");
            if (!bad) ctx.flow.push_back(Op::If);
            break;
          case Op::Else:
            if (ctx.flow.empty() || ctx.flow.back() != Op::If) {
              Error(line, "else without if");
              bad = true;
            } else {
              // The open entry changes from If to Else, so a second else is refused while endif
              // still matches.
              ctx.flow.back() = Op::Else;
            }
            break;
          case Op::EndIf:
          case Op::EndRep:
          case Op::EndLoop: {
            // Only the innermost block can be closed. In the order rep, if, endrep the endrep is
            // refused, because the if is still on top.
            bool match = !ctx.flow.empty() &&
                         ((op == Op::EndIf && (ctx.flow.back() == Op::If || ctx.flow.back() == Op::Else)) ||
                          (op == Op::EndRep && ctx.flow.back() == Op::Rep) ||
                          (op == Op::EndLoop && ctx.flow.back() == Op::Loop));
            if (!match) {
              Error(line, "'" + parts[0] + "' without its opening instruction");
              bad = true;
            } else {
              ctx.flow.pop_back();
            }
            break;
          }
          case Op::Call:
            bad = !srcIs(0, RegFile::Label, "a label l#");
            // A label may stand after the calls to it, so the number is only noted here and
            // compared with ctx.labels when all lines are read.
            if (!bad) ctx.calls.insert(ins.src[0].reg.index);
            break;
          case Op::CallNz:
            bad = !srcIs(0, RegFile::Label, "a label l#") || !srcIs(1, RegFile::ConstBool, "a boolean register b#");
            if (!bad) ctx.calls.insert(ins.src[0].reg.index);
            break;
          case Op::Label:
            bad = !srcIs(0, RegFile::Label, "a label l#");
            if (!bad && !ctx.flow.empty()) {
              Error(line, "a label cannot stand inside flow control");
              bad = true;
            }
            if (!bad && !ctx.labels.insert(ins.src[0].reg.index).second) {
              Error(line, "label l" + std::to_string(ins.src[0].reg.index) + " is defined twice");
              bad = true;
            }
            if (!bad) {
              // The ret keeps the main program from running on into the first subroutine. It has
              // to be the last instruction appended before this label.
              if (!ctx.inLabel && (out.code.empty() || out.code.back().op != Op::Ret)) {
                Error(line, "the main program must end with ret before the first label");
                bad = true;
              }
              // Also turns off the warning about unwritten temporaries, since a subroutine may use
              // what its caller wrote.
              ctx.inLabel = true;
            }
            break;
          default:
            break;
        }
        if (bad) continue;
      } else {
        if (ctx.inLabel && !out.code.empty() && out.code.back().op == Op::Ret && ctx.flow.empty() &&
            op != Op::Label) {
          // code after a subroutine's ret belongs to no label
          Error(line, "instructions after ret must begin with a label");
          continue;
        }
        if (ins.coissue) {
          Error(line, "co-issue ('+') is a ps_1_x feature");
          continue;
        }
        if (op == Op::Nop) {
          out.code.push_back(ins);
          continue;
        }
        // Reads are checked before the write is recorded, so add r0, r0, c0 as the first use of r0
        // still gives the warning.
        for (size_t k = 0; k < ins.src.size(); ++k) readSrc(ins.src[k], line, ReadMask(op, k, ins.dst.mask));
        if (ins.dst.reg.file == RegFile::Temp) ctx.tempWritten[ins.dst.reg.index] |= ins.dst.mask;
        if (ins.dst.reg.file == RegFile::RastOut && ins.dst.reg.index == 0) ctx.oPosWritten = true;
      }
      // Uses the table's cost rather than the number of lines: m4x4 adds 4, mov 1 and label 0. The
      // total is tested after the last line.
      ctx.slotCount += info->slots;
      out.code.push_back(ins);
      ctx.last = static_cast<int>(out.code.size()) - 1;
      continue;
    }

    // ---- pixel shaders -------------------------------------------------------
    if (op == Op::Phase) {
      if (ctx.phase) {
        Error(line, "phase may appear only once");
        continue;
      }
      // Limits and the rule that textures come first hold for each phase, so their counters start
      // again. tempWritten is kept, so a register filled in the first phase counts as written in
      // the second.
      ctx.phase = 1;
      ctx.arithSeen = false;
      ctx.texCount = 0;
      ctx.arithCount = 0;
      out.code.push_back(ins);
      ctx.last = -1;
      continue;
    }
    if (ins.coissue) {
      if (!(ctx.model & kPs1)) {
        Error(line, "co-issue ('+') is a ps_1_x feature");
        continue;
      }
      const Instr* prev = ctx.last >= 0 ? &out.code[ctx.last] : nullptr;
      const OpInfo* prevInfo = prev ? InfoOf(prev->op) : nullptr;
      // The partner must be arithmetic and must not be paired itself, so a third instruction
      // cannot join a pair.
      bool prevArith = prev && !prev->coissue && prevInfo && prevInfo->kind == OpKind::Arith && prev->op != Op::Nop;
      if (!prevArith || info->kind != OpKind::Arith || op == Op::Nop) {
        Error(line, "'+' pairs two arithmetic instructions");
        continue;
      }
      uint8_t a = prev->dst.mask, b = ins.dst.mask;
      // The masks may not overlap and one of them must be alpha alone: .rgb with .a gives 0x7 and
      // 0x8 and passes, while .rg with .b is refused.
      bool split = (a & b) == 0 && (a == 0x8 || b == 0x8);
      if (!split) {
        Error(line, "co-issued instructions write the colour (.rgb) and the alpha (.a) apart");
        continue;
      }
    }
    if (info->kind == OpKind::Texture) {
      if (ctx.arithSeen && (ctx.model & kPs1)) {
        Error(line, "texture instructions must come before the arithmetic instructions" +
                        std::string(ctx.model == kPs14 ? " of their phase" : ""));
        continue;
      }
      ++ctx.texCount;
    } else if (info->kind == OpKind::Arith) {
      ctx.arithSeen = true;
      // A co-issued pair counts as one instruction against the limit, because only its first half
      // is counted.
      if (!ins.coissue) ++ctx.arithCount;
      if (op == Op::Bem && (ctx.phase != 0)) {
        Error(line, "bem belongs to the first phase");
        continue;
      }
    }

    if (ctx.model & kPs13Down) {
      if (info->kind == OpKind::Texture) {
        // tN for the destination, tM (M < N) for the source
        if (op != Op::TexKill && ins.dst.reg.file != RegFile::Texture) {
          Error(line, "'" + parts[0] + "' writes a texture register t#");
          continue;
        }
        if (op != Op::TexKill && ins.dst.mask != 0xF) {
          Error(line, "'" + parts[0] + "' takes no write mask");
          continue;
        }
        int d = ins.dst.reg.index;
        if (op == Op::TexKill) {
          if (ins.src[0].reg.file != RegFile::Texture || ins.src[0].swizzled) {
            Error(line, "texkill takes a texture register t#");
            continue;
          }
        } else if (!ins.src.empty()) {
          const Src& s = ins.src[0];
          if (s.reg.file != RegFile::Texture || s.reg.index >= d) {
            Error(line, "'" + parts[0] + "' reads a texture register below its destination");
            continue;
          }
          if (!ctx.texDefined.count(s.reg.index)) {
            Error(line, "t" + std::to_string(s.reg.index) + " is read before a texture instruction defines it");
            continue;
          }
          if (s.swizzled || s.negate || (s.mod != SrcMod::None && s.mod != SrcMod::Bx2)) {
            Error(line, "the source of '" + parts[0] + "' takes no swizzle and no modifier but _bx2");
            continue;
          }
          if (op == Op::TexM3x3Spec && ins.src[1].reg.file != RegFile::Const) {
            Error(line, "texm3x3spec takes the eye ray from a constant register");
            continue;
          }
        }
        if (ctx.texDefined.count(d) && op != Op::TexKill) {
          Error(line, "t" + std::to_string(d) + " is written twice by texture instructions");
          continue;
        }
        // the matrix families: pad rows on consecutive registers with one
        // source, then the instruction that uses them
        bool isPad = op == Op::TexM3x2Pad || op == Op::TexM3x3Pad;
        bool isEnd3 = op == Op::TexM3x3Tex || op == Op::TexM3x3Spec || op == Op::TexM3x3VSpec || op == Op::TexM3x3;
        bool isEnd2 = op == Op::TexM3x2Tex || op == Op::TexM3x2Depth;
        int src = ins.src.empty() ? -1 : ins.src[0].reg.index;
        // Follows a matrix from row to row. For texm3x3pad t1, t0, then texm3x3pad t2, t0, then
        // texm3x3tex t3, t0, texmFirst is 1 and texmRows goes from 1 to 2, so the result must
        // write t3 and read t0. A 3x2 matrix has one pad row, and its result goes to the next
        // register.
        if (isPad && texmFamily == Op::Nop) {
          texmFamily = op;
          texmFirst = d;
          texmSrc = src;
          texmRows = 1;
        } else if (isPad && op == Op::TexM3x3Pad && texmFamily == op && texmRows == 1 && d == texmFirst + 1 &&
                   src == texmSrc) {
          texmRows = 2;
        } else if ((isEnd2 && texmFamily == Op::TexM3x2Pad && texmRows == 1) ||
                   (isEnd3 && texmFamily == Op::TexM3x3Pad && texmRows == 2)) {
          if (d != texmFirst + texmRows || src != texmSrc) {
            Error(line, "'" + parts[0] + "' must follow its pad rows, on the next register with the same source");
            continue;
          }
          // The matrix is complete, so another one may start.
          texmFamily = Op::Nop;
          texmRows = 0;
        } else if (texmFamily != Op::Nop || isPad || isEnd2 || isEnd3) {
          // Reached when a different instruction interrupts an open matrix, or when a pad or
          // result row stands where none fits. The text depends on which of these it was.
          Error(line, isPad || texmFamily != Op::Nop
                          ? "the rows of a texm3x2 or texm3x3 matrix must follow each other and end in their result "
                            "instruction"
                          : "'" + parts[0] + "' must follow its pad rows");
          continue;
        }
        ctx.texDefined.insert(d);
      }
    } else if (ctx.model == kPs14) {
      if (info->kind == OpKind::Texture) {
        if (op == Op::TexLd || op == Op::TexCrd) {
          const Src& s = ins.src[0];
          // The second phase may also take its coordinate from an r#, which allows a texture read
          // that depends on earlier results. texcrd stays limited to t# in both phases.
          if (s.reg.file != RegFile::Texture && !(ctx.phase == 1 && s.reg.file == RegFile::Temp && op == Op::TexLd)) {
            Error(line, "'" + parts[0] + "' reads a texture coordinate t#" +
                            std::string(ctx.phase ? " or, in the second phase, r#" : ""));
            continue;
          }
          if (s.negate || (s.mod != SrcMod::None && s.mod != SrcMod::Dz && s.mod != SrcMod::Dw)) {
            Error(line, "'" + parts[0] + "' takes only the _dz and _dw modifiers");
            continue;
          }
          if (s.mod == SrcMod::Dw && s.reg.file != RegFile::Texture) {
            Error(line, "_dw applies to texture coordinates only");
            continue;
          }
          // Without a mask the destination has all four bits set and is refused as well, so .rgb
          // or less must be written out.
          if (op == Op::TexCrd && (ins.dst.mask & 0x8)) {
            Error(line, "texcrd writes .rgb at most");
            continue;
          }
        }
        if (op == Op::TexDepth && ins.dst.reg.index != 5) {
          Error(line, "texdepth writes r5");
          continue;
        }
        if (ins.dst.reg.file == RegFile::Temp) ctx.tempWritten[ins.dst.reg.index] |= ins.dst.mask;
      }
      // The counts already include this instruction, so the seventh texture or the ninth
      // arithmetic instruction of a phase is the first to fail.
      if (ctx.texCount > 6 || ctx.arithCount > 8) {
        Error(line, "too many instructions in this phase (6 texture and 8 arithmetic at most)");
        continue;
      }
    } else {  // ps_2_0
      if (op == Op::TexLd || op == Op::TexLdp || op == Op::TexLdb) {
        const Src& s = ins.src[0];
        if (s.reg.file != RegFile::Texture && s.reg.file != RegFile::Temp) {
          Error(line, "'" + parts[0] + "' reads its coordinate from t# or r#");
          continue;
        }
        if (ins.dst.reg.file != RegFile::Temp) {
          Error(line, "'" + parts[0] + "' writes a temporary register r#");
          continue;
        }
      }
    }
    if (ctx.model & kPs13Down) {
      if (ctx.texCount > 4 || ctx.arithCount > 8) {
        Error(line, "too many instructions (4 texture and 8 arithmetic at most)");
        continue;
      }
    }
    // As above, the current instruction is counted already: the 33rd texture or the 65th
    // arithmetic instruction is refused.
    if (ctx.model == kPs20 && (ctx.texCount > 32 || ctx.arithCount > 64)) {
      Error(line, "too many instructions (32 texture and 64 arithmetic at most)");
      continue;
    }
    // sources, then the destination
    for (size_t k = 0; k < ins.src.size(); ++k) {
      bool samplerOperand = k == 1 && ctx.model == kPs20 && (op == Op::TexLd || op == Op::TexLdp || op == Op::TexLdb);
      // A sampler has no components to follow, and its declaration was checked with the register
      // files.
      if (samplerOperand) continue;
      if ((ctx.model & kPs13Down) && info->kind == OpKind::Texture) continue;  // checked above
      readSrc(ins.src[k], line, ReadMask(op, k, ins.dst.mask));
    }
    if (op == Op::Cnd && (ctx.model & kPs13Down)) {
      const Src& c = ins.src[0];
      // The condition must be r0 with the single letter a or w: r0.a passes, while r1.a and r0.r
      // do not.
      if (c.reg.file != RegFile::Temp || c.reg.index != 0 || c.swizzleLength != 1 || c.swizzle[0] != 3) {
        Error(line, "cnd in ps_1_1 to ps_1_3 tests r0.a");
        continue;
      }
    }
    // Recorded after the sources of an arithmetic instruction were checked, so its own write does
    // not hide a read of an unwritten register.
    if (ins.hasDst && ins.dst.reg.file == RegFile::Temp) ctx.tempWritten[ins.dst.reg.index] |= ins.dst.mask;
    // In ps_1_1 to ps_1_3 arithmetic may also write a t#. From then on the register holds a value
    // that later arithmetic can read.
    if (ins.hasDst && ins.dst.reg.file == RegFile::Texture && info->kind == OpKind::Arith) {
      ctx.texDefined.insert(ins.dst.reg.index);
    }
    out.code.push_back(ins);
    ctx.last = static_cast<int>(out.code.size()) - 1;
  }

  // ---- the whole program ----------------------------------------------------
  const int endLine = lines.back().number;
  if (!ctx.flow.empty()) Error(endLine, "flow control is not closed at the end of the program");
  // calls is a set, so a missing label is reported once however often it is called.
  for (int l : ctx.calls) {
    if (!ctx.labels.count(l)) Error(endLine, "call to label l" + std::to_string(l) + ", which is not defined");
  }
  if (texmFamily != Op::Nop) Error(endLine, "a texm3x2pad or texm3x3pad has no result instruction");
  if (vs) {
    // vs_1_1 allows 128 slots and vs_2_0 allows 256.
    int limit = ctx.model == kVs11 ? 128 : 256;
    if (ctx.slotCount > limit) {
      Error(endLine, "too many instructions (" + std::to_string(ctx.slotCount) + " slots, " +
                         std::to_string(limit) + " at most)");
    }
    // Given only when there are no errors, because a skipped line may have held the missing write.
    if (!ctx.oPosWritten && errors_ == 0) Warning(endLine, "oPos is never written");
  } else if (errors_ == 0) {
    // The colour result is r0 in ps_1_x and an oC# in ps_2_0. A write to a single component is
    // enough to keep the warning away.
    bool writesColour = false;
    for (const Instr& i : out.code) {
      // def and dcl carry a destination too, but they set up registers and compute no result.
      if (!i.hasDst || i.op == Op::Def || i.op == Op::Dcl) continue;
      if ((ctx.model & kPs1) && i.dst.reg.file == RegFile::Temp && i.dst.reg.index == 0) writesColour = true;
      if (ctx.model == kPs20 && i.dst.reg.file == RegFile::ColorOut) writesColour = true;
    }
    if (!writesColour) Warning(endLine, ctx.model == kPs20 ? "oC0 is never written" : "r0 is never written");
  }
  return errors_ == 0;
}

bool AssembleShader(std::string_view text, const AssembleOptions& options, ShaderProgram& out,
                    std::string& messages) {
  messages.clear();
  ShaderCode code;
  ShaderAssembler assembler(options.sourceName);
  if (!assembler.Parse(text, code, messages)) return false;
  std::string error;
  if (!TranslateShader(code, options.ps1xStageKinds, out, error)) {
    messages += options.sourceName + "(0): error: " + error + "\n";
    return false;
  }
  return true;
}

}  // namespace d3dx
