/*
 * Turns a parsed vertex or pixel shader into GLSL source and fills in what that source needs from
 * the device. TranslateShader hands the work to a Translator, whose Run gathers definitions and
 * vertex declarations first, since a defined constant is printed differently from a uniform. It
 * then writes the instructions as text into one body for the main code and one for each label.
 * Printing a register also records its use, so declarations and helper functions are put together
 * only after the bodies. The generated main() loads the inputs, calls kmain() and copies the
 * results to the GL built-ins.
 */
#include "platform/d3dx/ShaderTranslator.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace d3dx {

using namespace shader;

namespace {

const char kLetters[] = "xyzw";

// Nine significant digits are enough to give back the same float. A whole number gets ".0" so that
// GLSL reads a float and not an int: 8 becomes "8.0", while 0.5 and 1e+10 stay as printed.
std::string Num(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  std::string s = buf;
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Letters come out in x, y, z, w order whatever order the text used: mask 0xB (bits 0, 1 and 3)
// gives "xyw".
std::string MaskText(uint8_t mask) {
  std::string m;
  for (int k = 0; k < 4; ++k) {
    if (mask & (1 << k)) m += kLetters[k];
  }
  return m;
}

int MaskCount(uint8_t mask) {
  int n = 0;
  for (int k = 0; k < 4; ++k) n += (mask >> k) & 1;
  return n;
}

// Holds the state of one translation. Run is meant to be called once per object, because the
// bodies, definitions and usage sets are never cleared.
class Translator {
 public:
  // Keeps references, so the code, the stage kinds and the output must outlive the object.
  Translator(const ShaderCode& code, const std::array<TextureKind, 8>& kinds, ShaderProgram& out)
      : code_(code), kinds_(kinds), out_(out) {}

  bool Run(std::string& error);

 private:
  bool Vs() const { return code_.stage == ShaderStage::Vertex; }
  bool Ps1x() const { return code_.IsPs1x(); }
  // In these versions the t registers are variables that texture instructions write; in ps_1_4 and
  // ps_2_0 they are read straight from gl_TexCoord.
  bool Ps13Down() const { return Ps1x() && code_.minor < 4; }

  // Appends to whichever body target_ points at, so a label redirects the lines that follow it
  // without the callers knowing.
  void Line(const std::string& text) { *target_ += std::string(indent_ * 2 + 2, ' ') + text + "\n"; }

  std::string RegExpr(const Reg& r);
  std::string SrcExpr(const Src& s);
  std::string Scalar(const Src& s) { return Wrap(SrcExpr(s), ".x"); }
  std::string Vec3(const Src& s) { return Wrap(SrcExpr(s), ".xyz"); }
  // The parentheses make the swizzle apply to the whole expression and not just to its last
  // operand.
  static std::string Wrap(const std::string& e, const char* swizzle) {
    std::string r;
    r.reserve(e.size() + 8);
    r += '(';
    r += e;
    r += ')';
    r += swizzle;
    return r;
  }
  std::string IntReg(int index);
  std::string BoolReg(int index);
  std::string DstName(const Reg& r);
  void Write(const Dst& d, const std::string& value, Op op);
  std::string ArithValue(const Instr& ins);
  std::string Sample(int stage, TextureKind kind, const std::string& coord);
  // The caller's kind wins when it is set. Stages from 8 up have no entry in the array and take
  // the fallback, as None does.
  TextureKind Ps1xKind(int stage, TextureKind fallback) const {
    return stage < 8 && kinds_[stage] != TextureKind::None ? kinds_[stage] : fallback;
  }
  std::string TexCoord(int n) { return "gl_TexCoord[" + std::to_string(n) + "]"; }
  bool TextureInstr(const Instr& ins);
  bool FlowInstr(const Instr& ins);

  const ShaderCode& code_;
  const std::array<TextureKind, 8>& kinds_;
  ShaderProgram& out_;
  // Empty while all is well. Helpers that fail set it and still return a harmless expression, so
  // callers need no check of their own; Run looks at it before it builds the source.
  std::string error_;

  std::string mainBody_;
  std::map<int, std::string> labelBodies_;
  // Points at mainBody_ or at a string inside labelBodies_. Map nodes do not move when others are
  // added, so the pointer stays good.
  std::string* target_ = &mainBody_;
  int indent_ = 0;
  // Nesting depth of rep and loop blocks, used to give nested counters different names.
  int loopDepth_ = 0;

  // Registers given by def, defi and defb, filled before any instruction is printed. They take
  // precedence over the uniform arrays.
  std::map<int, std::array<float, 4>> defs_;
  std::map<int, std::array<int, 4>> defis_;
  std::map<int, bool> defbs_;
  // Registers that were read or written and so need a declaration. Ordered sets keep the generated
  // text the same from run to run.
  std::set<int> temps_, texRegs_;
  std::map<int, std::pair<DeclUsage, int>> inputs_;
  // Set while the bodies are printed; Run then emits only the matching uniforms and helper
  // functions.
  bool usesAddr_ = false, usesInts_ = false, usesBools_ = false, usesRel_ = false;
  bool usesLit_ = false, usesExpp_ = false, usesLogp_ = false, usesNrm_ = false;
  std::set<int> colorOuts_;
};

// A defined register is printed as a literal, so "defi i0, 4, 10, 2, 0" makes its x read "ivec4(4,
// 10, 2, 0).x"; otherwise the uniform array is used and marked as needed.
std::string Translator::IntReg(int index) {
  auto it = defis_.find(index);
  if (it != defis_.end()) {
    const auto& v = it->second;
    return "ivec4(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
           std::to_string(v[3]) + ")";
  }
  usesInts_ = true;
  return "kvi[" + std::to_string(index) + "]";
}

std::string Translator::BoolReg(int index) {
  auto it = defbs_.find(index);
  if (it != defbs_.end()) return it->second ? "true" : "false";
  usesBools_ = true;
  return "kvb[" + std::to_string(index) + "]";
}

// Gives the GLSL text for reading a register and records the use, so it must run for each operand
// that reaches the output. Swizzle, modifier and sign are left to SrcExpr.
std::string Translator::RegExpr(const Reg& r) {
  const std::string n = std::to_string(r.index);
  switch (r.file) {
    case RegFile::Temp:
      temps_.insert(r.index);
      return "r" + n;
    case RegFile::Input:
      return "v" + n;
    case RegFile::Const: {
      // The index is known only when the shader runs, so the read goes through the kvcRel helper:
      // c[a0.x + 5] becomes "kvcRel(a0.x + 5)". constantsRead cannot name the register, hence the
      // separate flag.
      if (r.relative) {
        usesRel_ = true;
        out_.relativeConstants = true;
        std::string base = r.relFile == RegFile::Loop ? std::string("kaL")
                                                      : std::string("a0.") + kLetters[r.relComponent];
        if (r.relFile == RegFile::Addr) usesAddr_ = true;
        return "kvcRel(" + base + (r.index ? " + " + std::to_string(r.index) : std::string()) + ")";
      }
      // A defined constant returns before constantsRead is touched, because the device need not
      // supply it.
      auto it = defs_.find(r.index);
      if (it != defs_.end()) return "kd" + n;
      if (r.index < 256) out_.constantsRead.set(r.index);
      if (Vs()) return "kvc[" + n + "]";
      if (Ps1x()) return "clamp(kpc[" + n + "], -1.0, 1.0)";
      return "kpc[" + n + "]";
    }
    case RegFile::Texture:
      if (Ps13Down()) {
        texRegs_.insert(r.index);
        return "t" + n;
      }
      return TexCoord(r.index);
    // kaL is an int in the generated loop; it is widened to a vec4 because callers expect an
    // expression of four components.
    case RegFile::Loop:
      return "vec4(float(kaL))";
    case RegFile::Addr:
      usesAddr_ = true;
      return "vec4(a0)";
    default:
      error_ = "register cannot be read";
      return "vec4(0.0)";
  }
}

std::string Translator::SrcExpr(const Src& s) {
  std::string e = RegExpr(s.reg);
  bool identity = s.swizzle[0] == 0 && s.swizzle[1] == 1 && s.swizzle[2] == 2 && s.swizzle[3] == 3;
  if (!identity) {
    std::string sw;
    for (int k = 0; k < 4; ++k) sw += kLetters[s.swizzle[k]];
    e = "(" + e + ")." + sw;
  }
  switch (s.mod) {
    case SrcMod::Bias: e = "(" + e + " - 0.5)"; break;
    case SrcMod::Bx2: e = "(2.0 * " + e + " - 1.0)"; break;
    case SrcMod::Invert: e = "(1.0 - " + e + ")"; break;
    case SrcMod::X2: e = "(2.0 * " + e + ")"; break;
    // Dz and Dw land here unchanged; the ps_1_4 branch of TextureInstr does their division, as it
    // has to rebuild the whole coordinate.
    default: break;
  }
  if (s.negate) e = "(-" + e + ")";
  return e;
}

// The counterpart of RegExpr for writing: returns the variable to assign and notes the
// temporaries, colour outputs, fog, point size or depth that Run must declare or copy out.
std::string Translator::DstName(const Reg& r) {
  const std::string n = std::to_string(r.index);
  switch (r.file) {
    case RegFile::Temp:
      temps_.insert(r.index);
      return "r" + n;
    case RegFile::Texture:
      texRegs_.insert(r.index);
      return "t" + n;
    case RegFile::RastOut:
      if (r.index == 1) out_.writesFog = true;
      if (r.index == 2) out_.writesPointSize = true;
      return r.index == 0 ? "koPos" : r.index == 1 ? "koFog" : "koPts";
    case RegFile::AttrOut:
      return "koD" + n;
    case RegFile::TexCrdOut:
      return "koT" + n;
    case RegFile::ColorOut:
      colorOuts_.insert(r.index);
      return "koC" + n;
    case RegFile::DepthOut:
      out_.writesDepth = true;
      return "gl_FragDepth";
    case RegFile::Addr:
      usesAddr_ = true;
      return "a0";
    default:
      error_ = "register cannot be written";
      return "kdummy";
  }
}

// Prints one assignment. The order matters: scale, then saturate or range clamp, then mask. With
// _x2 and saturate a value of 0.7 becomes 1.4 and is stored as 1.0; clamping first would store
// 1.4.
void Translator::Write(const Dst& d, const std::string& value, Op op) {
  std::string v = value;
  if (d.scale != 1.0f) v = "(" + v + ") * " + Num(d.scale);
  // Saturating already keeps the value inside the ps_1_x range, so only one of the two clamps is
  // printed.
  if (d.saturate) {
    v = "clamp(" + v + ", 0.0, 1.0)";
  } else if (Ps1x() && (d.reg.file == RegFile::Temp || d.reg.file == RegFile::Texture)) {
    // ps_1_x registers hold the device's range only.
    const std::string max = Num(kPixelShader1xMaxValue);
    v = "clamp(" + v + ", -" + max + ", " + max + ")";
  }
  const std::string name = DstName(d.reg);
  // Depth, fog and point size are plain floats in the generated code, so they take the x component
  // and the mask is not used.
  const bool scalarTarget = d.reg.file == RegFile::DepthOut ||
                            (d.reg.file == RegFile::RastOut && (d.reg.index == 1 || d.reg.index == 2));
  if (scalarTarget) {
    Line(name + " = (" + v + ").x;");
    return;
  }
  const std::string m = MaskText(d.mask);
  const int count = MaskCount(d.mask);
  // a0 is an ivec4, so the value is converted explicitly and only after rounding, since int()
  // alone would cut towards zero. A mov of -0.5 gives -1 and a mova of 1.5 gives 2.
  if (d.reg.file == RegFile::Addr) {
    // vs_1_1's mov takes the floor; vs_2_0's mova rounds to the nearest
    std::string f = op == Op::Mova ? "floor((" + v + ")." + m + " + 0.5)" : "floor((" + v + ")." + m + ")";
    std::string type = count == 1 ? "int" : "ivec" + std::to_string(count);
    Line("a0." + m + " = " + type + "(" + f + ");");
    return;
  }
  if (d.mask == 0xF) {
    Line(name + " = " + v + ";");
  } else {
    // The same mask selects on both sides, so with mask xz the value's x and z go to the
    // register's x and z.
    Line(name + "." + m + " = (" + v + ")." + m + ";");
  }
}

// Returns the unmasked value of an instruction as a vec4 expression. Sums come back without outer
// parentheses, so whoever builds on the text must add them, as Write does. Scalar operations
// repeat their result in all four components, which lets the mask pick any of them.
std::string Translator::ArithValue(const Instr& ins) {
  auto s = [&](size_t i) { return SrcExpr(ins.src[i]); };
  // Row k of a matrix is the register k places after the one named: c4 gives c4, c5, c6 and so on.
  // Going through RegExpr marks each row as read and honours its def.
  auto row = [&](int k) {
    Reg r = ins.src[1].reg;
    r.index += k;
    return RegExpr(r);
  };
  switch (ins.op) {
    case Op::Mov:
    case Op::Mova: return s(0);
    case Op::Add: return s(0) + " + " + s(1);
    case Op::Sub: return s(0) + " - " + s(1);
    case Op::Mul: return s(0) + " * " + s(1);
    case Op::Mad: return s(0) + " * " + s(1) + " + " + s(2);
    case Op::Dp3: return "vec4(dot(" + Vec3(ins.src[0]) + ", " + Vec3(ins.src[1]) + "))";
    case Op::Dp4: return "vec4(dot(" + s(0) + ", " + s(1) + "))";
    case Op::Dp2add:
      return "vec4(dot((" + s(0) + ").xy, (" + s(1) + ").xy) + " + Scalar(ins.src[2]) + ")";
    // mix(a, b, t) is a * (1 - t) + b * t, so the operands go in backwards: factor 0.25 with
    // sources 8 and 4 gives 4 * 0.75 + 8 * 0.25 = 5.
    case Op::Lrp: return "mix(" + s(2) + ", " + s(1) + ", " + s(0) + ")";
    // With a boolean selector mix takes its second argument where the test is true. A value of
    // exactly 0.5 is not greater and picks the last source; in cmp below, exactly 0 picks the
    // middle one.
    case Op::Cnd: return "mix(" + s(2) + ", " + s(1) + ", greaterThan(" + s(0) + ", vec4(0.5)))";
    case Op::Cmp: return "mix(" + s(2) + ", " + s(1) + ", greaterThanEqual(" + s(0) + ", vec4(0.0)))";
    case Op::Min: return "min(" + s(0) + ", " + s(1) + ")";
    case Op::Max: return "max(" + s(0) + ", " + s(1) + ")";
    case Op::Rcp: return "vec4(1.0 / " + Scalar(ins.src[0]) + ")";
    case Op::Rsq: return "vec4(inversesqrt(abs(" + Scalar(ins.src[0]) + ")))";
    case Op::Exp: return "vec4(exp2(" + Scalar(ins.src[0]) + "))";
    // Version 1 shaders get four different values from the helper, a partial-precision set that
    // code may pick apart by mask; later versions get one value in all components. Logp splits the
    // same way.
    case Op::Expp:
      if (code_.major == 1) {
        usesExpp_ = true;
        return "kexpp(" + Scalar(ins.src[0]) + ")";
      }
      return "vec4(exp2(" + Scalar(ins.src[0]) + "))";
    case Op::Log: return "vec4(log2(abs(" + Scalar(ins.src[0]) + ")))";
    case Op::Logp:
      if (code_.major == 1) {
        usesLogp_ = true;
        return "klogp(" + Scalar(ins.src[0]) + ")";
      }
      return "vec4(log2(abs(" + Scalar(ins.src[0]) + ")))";
    case Op::Frc: return "fract(" + s(0) + ")";
    case Op::Abs: return "abs(" + s(0) + ")";
    case Op::Nrm:
      usesNrm_ = true;
      return "knrm(" + s(0) + ")";
    case Op::Pow: return "vec4(pow(abs(" + Scalar(ins.src[0]) + "), " + Scalar(ins.src[1]) + "))";
    case Op::Crs: return "vec4(cross(" + Vec3(ins.src[0]) + ", " + Vec3(ins.src[1]) + "), 0.0)";
    case Op::Sincos: {
      std::string x = Scalar(ins.src[0]);
      return "vec4(cos(" + x + "), sin(" + x + "), 0.0, 0.0)";
    }
    // Converting the boolean vector gives 1.0 for true and 0.0 for false in each component.
    case Op::Sge: return "vec4(greaterThanEqual(" + s(0) + ", " + s(1) + "))";
    case Op::Slt: return "vec4(lessThan(" + s(0) + ", " + s(1) + "))";
    case Op::Lit:
      usesLit_ = true;
      return "klit(" + s(0) + ")";
    case Op::Dst:
      return "vec4(1.0, (" + s(0) + ").y * (" + s(1) + ").y, (" + s(0) + ").z, (" + s(1) + ").w)";
    case Op::Sgn: return "sign(" + s(0) + ")";
    case Op::M4x4:
    case Op::M4x3:
    case Op::M3x4:
    case Op::M3x3:
    case Op::M3x2: {
      bool four = ins.op == Op::M4x4 || ins.op == Op::M4x3;
      // The first digit of the name is the width of the dot product and the second the number of
      // rows, so m4x3 makes three four-component dots. Components past the last row are filled
      // with 0.0.
      int rows = ins.op == Op::M4x4 || ins.op == Op::M3x4 ? 4 : ins.op == Op::M3x2 ? 2 : 3;
      std::string v = four ? s(0) : "(" + s(0) + ").xyz";
      std::string e = "vec4(";
      for (int k = 0; k < 4; ++k) {
        if (k) e += ", ";
        if (k < rows) {
          e += "dot(" + v + ", " + (four ? row(k) : "(" + row(k) + ").xyz") + ")";
        } else {
          e += "0.0";
        }
      }
      return e + ")";
    }
    // Adds the second source, turned by the stage's 2x2 matrix, to the first. The matrix is stored
    // as (M00, M01, M10, M11), so x uses elements x and z, and y uses y and w. The stage is the
    // number of the destination register.
    case Op::Bem: {
      int stage = ins.dst.reg.index;
      out_.bumpEnvStages |= static_cast<uint8_t>(1u << stage);
      std::string m = "kbumpenv[" + std::to_string(stage) + "]";
      std::string a = s(0), b = s(1);
      return "vec4((" + a + ").x + " + m + ".x * (" + b + ").x + " + m + ".z * (" + b + ").y, (" + a + ").y + " + m +
             ".y * (" + b + ").x + " + m + ".w * (" + b + ").y, 0.0, 0.0)";
    }
    default:
      error_ = "instruction has no arithmetic form";
      return "vec4(0.0)";
  }
}

// Returns the sampling expression and records the stage's texture kind, from which Run declares
// the sampler. One uniform has one type, so a stage cannot be sampled as both 2D and cube; the
// first kind recorded decides what later ones must match.
std::string Translator::Sample(int stage, TextureKind kind, const std::string& coord) {
  if (stage < 0 || stage >= 16) {
    error_ = "sampler stage out of range";
    return "vec4(0.0)";
  }
  TextureKind& slot = out_.samplers[stage];
  if (slot != TextureKind::None && slot != kind) {
    error_ = "stage " + std::to_string(stage) + " is sampled as two kinds of texture";
  }
  slot = kind;
  std::string s = "ksampler" + std::to_string(stage);
  if (kind == TextureKind::Tex2D) return "texture(" + s + ", (" + coord + ").xy)";
  return "texture(" + s + ", (" + coord + ").xyz)";
}

// Has three parts, since texture instructions differ between ps_1_1 to ps_1_3, ps_1_4 and ps_2_0.
// Up to ps_1_3 the destination number names the t register, the texture stage and the coordinate
// set all at once. False means the instruction does not belong to the version.
bool Translator::TextureInstr(const Instr& ins) {
  const int d = ins.dst.reg.index;
  const std::string dn = std::to_string(d);
  auto pad = [](int n) { return "kpad" + std::to_string(n); };
  if (Ps13Down()) {
    std::string src = ins.src.empty() ? std::string() : SrcExpr(ins.src[0]);
    // One row of a matrix product: this stage's coordinates hold the matrix row and the source
    // register holds the vector.
    std::string row = ins.src.empty() ? std::string() : "dot(" + TexCoord(d) + ".xyz, (" + src + ").xyz)";
    const std::string t = "t" + dn;
    if (ins.op != Op::TexKill) texRegs_.insert(d);
    switch (ins.op) {
      case Op::Tex:
        Line(t + " = " + Sample(d, Ps1xKind(d, TextureKind::Tex2D), TexCoord(d)) + ";");
        return true;
      case Op::TexCoord:
        Line(t + " = vec4(clamp(" + TexCoord(d) + ".xyz, 0.0, 1.0), 1.0);");
        return true;
      case Op::TexKill:
        out_.usesKill = true;
        // Here the coordinate set itself is tested, not the value in the t register. Zero passes;
        // only a negative x, y or z discards the pixel.
        Line("if (any(lessThan(" + TexCoord(ins.src[0].reg.index) + ".xyz, vec3(0.0)))) discard;");
        return true;
      case Op::TexBem:
      case Op::TexBemL: {
        out_.bumpEnvStages |= static_cast<uint8_t>(1u << d);
        std::string m = "kbumpenv[" + dn + "]";
        // The braces give kb and kuv a scope of their own, so several bump instructions can use
        // the same names.
        Line("{");
        Line("  vec4 kb = " + src + ";");
        // Shifts the coordinates by the bump vector times the matrix. With matrix (0.1, 0, 0, 0.1)
        // and a bump of (0.5, -0.5) the shift is (0.05, -0.05).
        Line("  vec2 kuv = " + TexCoord(d) + ".xy + vec2(" + m + ".x * kb.x + " + m + ".z * kb.y, " + m + ".y * kb.x + " +
             m + ".w * kb.y);");
        Line("  " + t + " = " + Sample(d, Ps1xKind(d, TextureKind::Tex2D), "vec4(kuv, " + TexCoord(d) + ".zw)") + ";");
        if (ins.op == Op::TexBemL) {
          out_.bumpLuminanceStages |= static_cast<uint8_t>(1u << d);
          std::string l = "kbumplum[" + dn + "]";
          // The third bump component, scaled and offset, dims the sample; the clamp means it can
          // never brighten it.
          Line("  " + t + " *= clamp(kb.z * " + l + ".x + " + l + ".y, 0.0, 1.0);");
        }
        Line("}");
        return true;
      }
      case Op::TexReg2Ar:
        // Alpha becomes the first coordinate and red the second, hence "wx".
        Line(t + " = " + Sample(d, Ps1xKind(d, TextureKind::Tex2D), "vec4((" + src + ").wx, 0.0, 1.0)") + ";");
        return true;
      case Op::TexReg2Gb:
        Line(t + " = " + Sample(d, Ps1xKind(d, TextureKind::Tex2D), "vec4((" + src + ").yz, 0.0, 1.0)") + ";");
        return true;
      case Op::TexReg2Rgb:
        Line(t + " = " + Sample(d, Ps1xKind(d, TextureKind::Cube), "vec4((" + src + ").xyz, 1.0)") + ";");
        return true;
      case Op::TexM3x2Pad:
      case Op::TexM3x3Pad:
        // Keeps the row in a local for the instruction that ends the matrix. It is printed without
        // braces so that it is still in scope there: pads on t1 and t2 are read as kpad1 and kpad2
        // by the one on t3.
        Line("float " + pad(d) + " = " + row + ";");
        return true;
      case Op::TexM3x2Tex:
        Line(t + " = " + Sample(d, Ps1xKind(d, TextureKind::Tex2D), "vec4(" + pad(d - 1) + ", " + row + ", 0.0, 1.0)") +
             ";");
        return true;
      case Op::TexM3x2Depth:
        out_.writesDepth = true;
        Line("{");
        Line("  float kw = " + row + ";");
        // Depth is the first row over the second, so 3 and 4 give 0.75. A zero divisor gives the
        // far value 1.0 instead of a division.
        Line("  gl_FragDepth = kw == 0.0 ? 1.0 : clamp(" + pad(d - 1) + " / kw, 0.0, 1.0);");
        Line("}");
        return true;
      case Op::TexM3x3Tex:
      case Op::TexM3x3:
      case Op::TexM3x3Spec:
      case Op::TexM3x3VSpec: {
        std::string n = "vec3(" + pad(d - 2) + ", " + pad(d - 1) + ", " + row + ")";
        if (ins.op == Op::TexM3x3) {
          Line(t + " = vec4(" + n + ", 1.0);");
          return true;
        }
        if (ins.op == Op::TexM3x3Tex) {
          Line(t + " = " + Sample(d, Ps1xKind(d, TextureKind::Cube), "vec4(" + n + ", 1.0)") + ";");
          return true;
        }
        Line("{");
        Line("  vec3 kn = " + n + ";");
        if (ins.op == Op::TexM3x3Spec) {
          Line("  vec3 ke = " + Vec3(ins.src[1]) + ";");
        } else {
          // The vspec form has no eye operand; the eye vector comes from the w components of the
          // three coordinate sets that hold the matrix.
          Line("  vec3 ke = vec3(" + TexCoord(d - 2) + ".w, " + TexCoord(d - 1) + ".w, " + TexCoord(d) + ".w);");
        }
        Line("  float knn = dot(kn, kn);");
        // Reflects the eye vector about the normal, dividing by its squared length so that it need
        // not be normalised. Normal (0, 0, 2) and eye (1, 0, 1) give (0, 0, 2) - (1, 0, 1) = (-1,
        // 0, 1). A zero normal skips the division.
        Line("  vec3 kr = knn == 0.0 ? -ke : 2.0 * kn * dot(kn, ke) / knn - ke;");
        Line("  " + t + " = " + Sample(d, Ps1xKind(d, TextureKind::Cube), "vec4(kr, 1.0)") + ";");
        Line("}");
        return true;
      }
      case Op::TexDp3:
        Line(t + " = vec4(" + row + ");");
        return true;
      case Op::TexDp3Tex:
        Line(t + " = " + Sample(d, Ps1xKind(d, TextureKind::Tex2D), "vec4(" + row + ", 0.0, 0.0, 1.0)") + ";");
        return true;
      default:
        break;
    }
    error_ = "unknown texture instruction";
    return false;
  }

  if (code_.IsPs14()) {
    // Does the division that SrcExpr leaves out for _dz and _dw, on x and y only.
    auto coord = [&](const Src& s) {
      std::string c = SrcExpr(s);
      if (s.mod == SrcMod::Dz) return "vec4((" + c + ").xy / (" + c + ").z, (" + c + ").z, 1.0)";
      if (s.mod == SrcMod::Dw) return "vec4((" + c + ").xy / (" + c + ").w, (" + c + ").z, 1.0)";
      return c;
    };
    switch (ins.op) {
      case Op::TexLd:
        // The stage is the destination number, while the coordinates may come from any source: r2
        // as the target samples stage 2.
        Write(ins.dst, Sample(d, Ps1xKind(d, TextureKind::Tex2D), coord(ins.src[0])), ins.op);
        return true;
      case Op::TexCrd:
        Write(ins.dst, "vec4((" + coord(ins.src[0]) + ").xyz, 1.0)", ins.op);
        return true;
      case Op::TexKill:
        out_.usesKill = true;
        Line("if (any(lessThan((" + SrcExpr(ins.src[0]) + ").xyz, vec3(0.0)))) discard;");
        return true;
      case Op::TexDepth:
        out_.writesDepth = true;
        // texdepth works on r5 by name, without passing through RegExpr, so the register has to be
        // added by hand to be declared.
        temps_.insert(5);
        Line("gl_FragDepth = r5.y == 0.0 ? 1.0 : clamp(r5.x / r5.y, 0.0, 1.0);");
        return true;
      default:
        break;
    }
    error_ = "unknown texture instruction";
    return false;
  }

  // ps_2_0
  if (ins.op == Op::TexKill) {
    out_.usesKill = true;
    // Tests all four components, where the ps_1_x forms above test three.
    Line("if (any(lessThan(" + SrcExpr(ins.src[0]) + ", vec4(0.0)))) discard;");
    return true;
  }
  // In ps_2_0 the sampler is an operand of its own, separate from the destination. Its kind comes
  // from the matching dcl, and 2D stands when none is found.
  int stage = ins.src[1].reg.index;
  TextureKind kind = TextureKind::Tex2D;
  for (const Instr& i : code_.code) {
    if (i.op == Op::Dcl && i.dst.reg.file == RegFile::Sampler && i.dst.reg.index == stage) kind = i.samplerKind;
  }
  std::string c = SrcExpr(ins.src[0]);
  std::string s = "ksampler" + std::to_string(stage);
  std::string value;
  if (ins.op == Op::TexLd) {
    value = Sample(stage, kind, c);
  } else {
    Sample(stage, kind, c);  // records the stage
    if (ins.op == Op::TexLdp) {
      // The 2D form divides by w inside textureProj. GLSL has no such function for cube maps, so
      // other kinds divide by hand.
      value = kind == TextureKind::Tex2D ? "textureProj(" + s + ", " + c + ")"
                                         : "texture(" + s + ", (" + c + ").xyz / (" + c + ").w)";
    } else {
      // The third argument of texture() is the level-of-detail bias, which texldb carries in w.
      value = "texture(" + s + ", (" + c + ")." + (kind == TextureKind::Tex2D ? "xy" : "xyz") + ", (" + c + ").w)";
    }
  }
  Write(ins.dst, value, ins.op);
  return true;
}

// Prints control flow and returns false for anything else, which tells Run to try the other kinds
// of instruction. Opening and closing cases must change indent_ and loopDepth_ by equal amounts.
bool Translator::FlowInstr(const Instr& ins) {
  switch (ins.op) {
    case Op::Rep: {
      std::string k = "krep" + std::to_string(loopDepth_++);
      Line("for (int " + k + " = 0; " + k + " < " + IntReg(ins.src[0].reg.index) + ".x; ++" + k + ") {");
      ++indent_;
      return true;
    }
    // The integer register holds count, start and step in x, y and z. Values 4, 10, 2 run the body
    // four times with kaL at 10, 12, 14 and 16.
    case Op::Loop: {
      std::string i = IntReg(ins.src[1].reg.index);
      std::string k = "kloop" + std::to_string(loopDepth_++);
      // The outer brace limits kaL to this loop, so a nested loop declares its own and the outer
      // value returns afterwards. EndLoop therefore closes two braces, and EndRep one.
      Line("{");
      ++indent_;
      Line("int kaL = " + i + ".y;");
      Line("for (int " + k + " = 0; " + k + " < " + i + ".x; ++" + k + ", kaL += " + i + ".z) {");
      ++indent_;
      return true;
    }
    case Op::EndRep:
      --loopDepth_;
      --indent_;
      Line("}");
      return true;
    case Op::EndLoop:
      --loopDepth_;
      --indent_;
      Line("}");
      --indent_;
      Line("}");
      return true;
    case Op::If:
      Line("if (" + BoolReg(ins.src[0].reg.index) + ") {");
      ++indent_;
      return true;
    case Op::Else:
      --indent_;
      Line("} else {");
      ++indent_;
      return true;
    case Op::EndIf:
      --indent_;
      Line("}");
      return true;
    case Op::Call:
      Line("kl" + std::to_string(ins.src[0].reg.index) + "();");
      return true;
    case Op::CallNz:
      Line("if (" + BoolReg(ins.src[1].reg.index) + ") kl" + std::to_string(ins.src[0].reg.index) + "();");
      return true;
    case Op::Label:
      // From here on lines go to this label's own function, until another label comes.
      target_ = &labelBodies_[ins.src[0].reg.index];
      indent_ = 0;
      return true;
    case Op::Ret:
      // Leaves only kmain() or the label's function. main() still goes on to copy the outputs,
      // which is why the shader body is not placed in main() itself.
      Line("return;");
      return true;
    default:
      break;
  }
  return false;
}

// Fills the output and returns true, or returns false with the message in error. The output is
// reset first and its glsl is set last, so after a failure glsl is empty though other fields may
// be filled.
bool Translator::Run(std::string& error) {
  out_ = ShaderProgram();
  out_.stage = code_.stage;
  out_.version = code_.VersionToken();

  // Definitions and declarations first: they apply wherever they stand.
  for (const Instr& ins : code_.code) {
    if (ins.op == Op::Def) defs_[ins.dst.reg.index] = {ins.values[0], ins.values[1], ins.values[2], ins.values[3]};
    if (ins.op == Op::Defi) {
      defis_[ins.dst.reg.index] = {ins.ivalues[0], ins.ivalues[1], ins.ivalues[2], ins.ivalues[3]};
    }
    if (ins.op == Op::Defb) defbs_[ins.dst.reg.index] = ins.bvalue;
    if (ins.op == Op::Dcl && Vs()) inputs_[ins.dst.reg.index] = {ins.usage, ins.usageIndex};
  }

  // The body, in order; co-issued pairs read before either writes.
  const auto& code = code_.code;
  for (size_t i = 0; i < code.size(); ++i) {
    const Instr& ins = code[i];
    switch (ins.op) {
      case Op::Def:
      case Op::Defi:
      case Op::Defb:
      case Op::Dcl:
      case Op::Nop:
        continue;
      case Op::Phase:
        Line("// phase");
        continue;
      default:
        break;
    }
    if (FlowInstr(ins)) continue;
    // Relies on the order of the Op enumeration: everything from Tex to TexDepth counts as a
    // texture instruction, so new entries must be placed with that in mind.
    bool texture = ins.op >= Op::Tex && ins.op <= Op::TexDepth;
    if (texture) {
      if (!TextureInstr(ins)) break;
      continue;
    }
    // The flag sits on the second instruction of a pair, so the loop looks one ahead. If the first
    // writes r0.rgb and the second reads r0.b, kc1 must still see the old blue; both values are
    // therefore computed before the two writes. The extra ++i then skips the second one.
    bool paired = i + 1 < code.size() && code[i + 1].coissue;
    if (paired) {
      const Instr& next = code[i + 1];
      Line("{");
      ++indent_;
      Line("vec4 kc0 = " + ArithValue(ins) + ";");
      Line("vec4 kc1 = " + ArithValue(next) + ";");
      Write(ins.dst, "kc0", ins.op);
      Write(next.dst, "kc1", next.op);
      --indent_;
      Line("}");
      ++i;
      continue;
    }
    Write(ins.dst, ArithValue(ins), ins.op);
    if (!error_.empty()) break;
  }
  if (!error_.empty()) {
    error = error_;
    return false;
  }

  // ---- assemble the source ----------------------------------------------
  std::string g = "#version 330 compatibility\n";
  // Collected apart and added after the uniforms and constants, because GLSL needs names such as
  // kvc and kd# declared before the functions that use them.
  std::string helpers;
  if (Vs()) {
    g += "uniform vec4 kvc[256];\n";
    if (usesInts_) g += "uniform ivec4 kvi[16];\n";
    if (usesBools_) g += "uniform bool kvb[16];\n";
    g += "uniform vec2 kpixeloffset;\n";
    g += "uniform vec4 kclipplane[6];\n";
    for (const auto& [reg, usage] : inputs_) {
      if (usage.first == DeclUsage::PositionT) out_.positionT = true;
    }
    if (out_.positionT) g += "uniform vec4 kscreen;\n";
    for (const auto& [reg, usage] : inputs_) {
      int loc = AttributeLocation(usage.first, usage.second);
      g += "layout(location = " + std::to_string(loc) + ") in vec4 ka_" + DeclUsageName(usage.first) +
           std::to_string(usage.second) + ";\n";
      out_.inputs.push_back({usage.first, static_cast<uint8_t>(usage.second), static_cast<uint8_t>(loc),
                             static_cast<uint8_t>(reg)});
      // The register is a global apart from the attribute, so main() can convert the value first
      // and the label functions can read it too.
      g += "vec4 v" + std::to_string(reg) + ";\n";
    }
    if (usesAddr_) g += "ivec4 a0 = ivec4(0);\n";
    // Starting values stand for outputs the shader never writes, so main() can copy them all
    // without asking which were set.
    g += "vec4 koPos = vec4(0.0, 0.0, 0.0, 1.0);\nvec4 koD0 = vec4(1.0);\nvec4 koD1 = vec4(0.0);\n";
    for (int k = 0; k < 8; ++k) g += "vec4 koT" + std::to_string(k) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    g += "float koFog = 1.0;\nfloat koPts = 1.0;\n";
    if (usesRel_) {
      // A "def" constant stands in for its register under relative
      // addressing too.
      std::string rel = "vec4 kvcRel(int i) {\n";
      for (const auto& [reg, v] : defs_) rel += "  if (i == " + std::to_string(reg) + ") return kd" + std::to_string(reg) + ";\n";
      // An index outside 0 to 255 reads as zero instead of going past the array.
      rel += "  return (i >= 0 && i < 256) ? kvc[i] : vec4(0.0);\n}\n";
      helpers += rel;
    }
    if (usesLit_) {
      // Gives (1, diffuse, specular, 1). Input x 0.5, y 0.5 and w 2 gives 0.5 and 0.5 squared,
      // 0.25. The tests on x and y leave unlit surfaces at zero and keep pow away from a base that
      // is not positive.
      helpers +=
          "vec4 klit(vec4 s) {\n  vec4 d = vec4(1.0, 0.0, 0.0, 1.0);\n  float p = clamp(s.w, -127.9961, 127.9961);\n"
          "  if (s.x > 0.0) {\n    d.y = s.x;\n    if (s.y > 0.0) d.z = pow(s.y, p);\n  }\n  return d;\n}\n";
    }
    if (usesExpp_) {
      // Gives the power of the whole part, the fraction, the full power and 1: 2.5 gives 4, 0.5,
      // about 5.66 and 1.
      helpers += "vec4 kexpp(float x) { return vec4(exp2(floor(x)), x - floor(x), exp2(x), 1.0); }\n";
    }
    if (usesLogp_) {
      // Splits the value into exponent and mantissa: 10 gives 3, 10 / 8 = 1.25, about 3.32 and 1.
      // Zero has no logarithm and returns the lowest float instead.
      helpers +=
          "vec4 klogp(float x) {\n  float a = abs(x);\n  if (a == 0.0) return vec4(-3.402823466e38, 1.0, "
          "-3.402823466e38, 1.0);\n  float e = floor(log2(a));\n  return vec4(e, a / exp2(e), log2(a), 1.0);\n}\n";
    }
  } else {
    g += "uniform vec4 kpc[32];\n";
    for (int s = 0; s < 16; ++s) {
      const char* type = nullptr;
      switch (out_.samplers[s]) {
        case TextureKind::Tex2D: type = "sampler2D"; break;
        case TextureKind::Cube: type = "samplerCube"; break;
        case TextureKind::Volume: type = "sampler3D"; break;
        default: break;
      }
      if (type) g += std::string("uniform ") + type + " ksampler" + std::to_string(s) + ";\n";
    }
    if (out_.bumpEnvStages) g += "uniform vec4 kbumpenv[8];\n";
    if (out_.bumpLuminanceStages) g += "uniform vec4 kbumplum[8];\n";
    g += "uniform bool kfogenable;\nuniform vec3 kfogcolor;\n";
    g += "vec4 v0;\nvec4 v1;\n";
    // The closing code reads r0 as the colour, so it must be declared even when no instruction
    // touched it. koC0 is added below for the same reason.
    if (Ps1x()) temps_.insert(0);
    for (int t : texRegs_) g += "vec4 t" + std::to_string(t) + " = vec4(0.0);\n";
    if (!Ps1x()) colorOuts_.insert(0);
    for (int c : colorOuts_) g += "vec4 koC" + std::to_string(c) + " = vec4(0.0);\n";
  }
  if (usesNrm_) {
    // The length is taken from x, y and z, but w is scaled along: (0, 3, 4, 10) becomes (0, 0.6,
    // 0.8, 2). A zero vector comes back unchanged.
    helpers += "vec4 knrm(vec4 v) { float l = dot(v.xyz, v.xyz); return l > 0.0 ? v * inversesqrt(l) : v; }\n";
  }
  for (int t : temps_) g += "vec4 r" + std::to_string(t) + " = vec4(0.0);\n";
  for (const auto& [reg, v] : defs_) {
    g += "const vec4 kd" + std::to_string(reg) + " = vec4(" + Num(v[0]) + ", " + Num(v[1]) + ", " + Num(v[2]) +
         ", " + Num(v[3]) + ");\n";
  }
  g += helpers;
  // Prototypes come before all bodies, so kmain() and the label functions can call labels in any
  // order.
  for (const auto& [label, body] : labelBodies_) g += "void kl" + std::to_string(label) + "();\n";
  g += "void kmain() {\n" + mainBody_ + "}\n";
  for (const auto& [label, body] : labelBodies_) g += "void kl" + std::to_string(label) + "() {\n" + body + "}\n";
  g += "void main() {\n";
  if (Vs()) {
    for (const auto& [reg, usage] : inputs_) {
      std::string a = std::string("ka_") + DeclUsageName(usage.first) + std::to_string(usage.second);
      std::string v = "v" + std::to_string(reg);
      if (usage.first == DeclUsage::PositionT) {
        // pixels and rhw to clip space
        g += "  {\n    float kw = " + a + ".w == 0.0 ? 1.0 : 1.0 / " + a + ".w;\n";
        g += "    vec2 kndc = vec2((" + a + ".x - kscreen.z) * kscreen.x - 1.0, 1.0 - (" + a +
             ".y - kscreen.w) * kscreen.y);\n";
        g += "    " + v + " = vec4(kndc * kw, " + a + ".z * kw, kw);\n  }\n";
      } else {
        g += "  " + v + " = " + a + ";\n";
      }
    }
    g += "  kmain();\n";
    g += "  gl_Position = koPos;\n";
    // User clip planes, in clip space (the device hands them in that way).
    for (int k = 0; k < 6; ++k)
      g += "  gl_ClipDistance[" + std::to_string(k) + "] = dot(koPos, kclipplane[" + std::to_string(k) + "]);\n";
    // Multiplied by w so that the shift is the same on screen at every depth once GL has divided.
    // It comes after the clip distances, which use the unshifted position.
    g += "  gl_Position.xy += kpixeloffset * koPos.w;\n";
    g += "  gl_FrontColor = clamp(koD0, 0.0, 1.0);\n  gl_FrontSecondaryColor = clamp(koD1, 0.0, 1.0);\n";
    for (int k = 0; k < 8; ++k) g += "  gl_TexCoord[" + std::to_string(k) + "] = koT" + std::to_string(k) + ";\n";
    g += "  gl_FogFragCoord = koFog;\n";
    if (out_.writesPointSize) g += "  gl_PointSize = koPts;\n";
  } else {
    g += "  v0 = gl_Color;\n  v1 = gl_SecondaryColor;\n";
    // GLSL leaves the depth undefined on paths that skip the write once a shader writes it
    // anywhere, so the ordinary depth is stored before kmain() can replace it.
    if (out_.writesDepth) g += "  gl_FragDepth = gl_FragCoord.z;\n";
    g += "  kmain();\n";
    g += std::string("  vec4 kcolor = ") + (Ps1x() ? "r0" : "koC0") + ";\n";
    // The factor is the share of the shader's colour: 1 keeps it, 0 gives pure fog colour. Alpha
    // and the further colour outputs are not fogged.
    g += "  if (kfogenable) kcolor.rgb = mix(kfogcolor, kcolor.rgb, clamp(gl_FogFragCoord, 0.0, 1.0));\n";
    g += "  gl_FragData[0] = kcolor;\n";
    out_.colorOutputs = 1;
    for (int c : colorOuts_) {
      if (c == 0) continue;
      g += "  gl_FragData[" + std::to_string(c) + "] = koC" + std::to_string(c) + ";\n";
      // One more than the highest output index, so oC0 with oC2 gives 3.
      out_.colorOutputs = std::max(out_.colorOutputs, c + 1);
    }
  }
  g += "}\n";
  out_.glsl = std::move(g);
  return true;
}

}  // namespace

// The error text is set only when the result is false.
bool TranslateShader(const ShaderCode& code, const std::array<TextureKind, 8>& ps1xStageKinds, ShaderProgram& out,
                     std::string& error) {
  Translator t(code, ps1xStageKinds, out);
  return t.Run(error);
}

}  // namespace d3dx
