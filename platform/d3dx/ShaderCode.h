#pragma once
// The parsed form of a shader-assembly program: what ShaderAssembler reads
// from the text and ShaderTranslator turns into GLSL.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/ShaderProgram.h"

namespace d3dx::shader {

enum class RegFile : uint8_t {
  Temp,       // r#
  Input,      // v#
  Const,      // c#
  Addr,       // a0
  Texture,    // t# (pixel shaders)
  RastOut,    // 0 oPos, 1 oFog, 2 oPts
  AttrOut,    // oD#
  TexCrdOut,  // oT#
  ColorOut,   // oC#
  DepthOut,   // oDepth
  Sampler,    // s#
  ConstInt,   // i#
  ConstBool,  // b#
  Loop,       // aL
  Label,      // l#
};

struct Reg {
  RegFile file = RegFile::Temp;
  int index = 0;
  // c[a0.x + n] and c[aL + n]: `index` is n.
  bool relative = false;
  RegFile relFile = RegFile::Addr;
  int relComponent = 0;
};

enum class SrcMod : uint8_t {
  None,
  Bias,    // r_bias    x - 0.5
  Bx2,     // r_bx2     2 (x - 0.5)
  Invert,  // 1-r       1 - x
  X2,      // r_x2      2 x
  Dz,      // r_dz      divide by z (ps_1_4 texture sources)
  Dw,      // r_dw      divide by w
};

struct Src {
  Reg reg;
  uint8_t swizzle[4] = {0, 1, 2, 3};
  bool swizzled = false;   // a selector was written
  int swizzleLength = 0;   // letters written
  SrcMod mod = SrcMod::None;
  bool negate = false;
};

struct Dst {
  Reg reg;
  uint8_t mask = 0xF;  // bit 0 x/r ... bit 3 w/a
  bool saturate = false;
  float scale = 1.0f;  // _x2 _x4 _x8 _d2 _d4 _d8
};

enum class Op : uint8_t {
  // arithmetic
  Nop, Mov, Add, Sub, Mul, Mad, Dp3, Dp4, Dp2add, Lrp, Cnd, Cmp, Min, Max, Rcp, Rsq, Exp, Expp,
  Log, Logp, Frc, Abs, Nrm, Pow, Crs, Sincos, Sge, Slt, Lit, Dst, Mova, Sgn, M4x4, M4x3, M3x4, M3x3,
  M3x2, Bem,
  // declarations and definitions
  Def, Defi, Defb, Dcl,
  // flow control (vs_2_0)
  Rep, EndRep, Loop, EndLoop, If, Else, EndIf, Call, CallNz, Label, Ret,
  // texture instructions of ps_1_1 to ps_1_3
  Tex, TexCoord, TexKill, TexBem, TexBemL, TexReg2Ar, TexReg2Gb, TexReg2Rgb, TexM3x2Pad, TexM3x2Tex,
  TexM3x2Depth, TexM3x3Pad, TexM3x3Tex, TexM3x3Spec, TexM3x3VSpec, TexM3x3, TexDp3, TexDp3Tex,
  // ps_1_4 and ps_2_0
  TexLd, TexLdp, TexLdb, TexCrd, TexDepth, Phase,
};

struct Instr {
  Op op = Op::Nop;
  bool hasDst = false;
  Dst dst;
  std::vector<Src> src;
  bool coissue = false;  // '+' pairs it with the instruction before
  int line = 0;
  // dcl
  DeclUsage usage = DeclUsage::Position;
  int usageIndex = 0;
  TextureKind samplerKind = TextureKind::None;
  // def, defi, defb
  float values[4] = {0, 0, 0, 0};
  int ivalues[4] = {0, 0, 0, 0};
  bool bvalue = false;
};

struct ShaderCode {
  ShaderStage stage = ShaderStage::Vertex;
  int major = 1;
  int minor = 1;
  std::vector<Instr> code;

  uint32_t VersionToken() const {
    return stage == ShaderStage::Vertex ? VertexShaderVersion(major, minor) : PixelShaderVersion(major, minor);
  }
  bool IsPs1x() const { return stage == ShaderStage::Pixel && major == 1; }
  bool IsPs14() const { return stage == ShaderStage::Pixel && major == 1 && minor == 4; }
};

}  // namespace d3dx::shader
