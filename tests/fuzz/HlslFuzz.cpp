// The HLSL path's own code, three ways by the first byte of the input
// (its value modulo 3):
//   0  the rest is HLSL text for the source checks (the quick refusals
//      before the compiler runs): they end, and a finding names a line of
//      the text and what is wrong.
//   1  the rest chooses a well-formed vertex shader (constants of every
//      kind, array and register, inputs and outputs of any semantic, a body
//      that reads them all), compiled as the compiler program compiles it:
//      our constant table, attribute bindings and GLSL fitting behind the
//      compiler underneath. A program binds its inputs at their locations
//      and keeps its constants in c0..c255; a failure says why; the result
//      reads back from its encoding.
//   2  the rest is a compile result as the compiler program writes it and
//      the cache keeps it: read back or refused, never more.
// The compiler underneath crashes on some broken sources; the engine runs
// it in a process of its own (HlslCompilerProcess), and the shaders made
// here are well-formed so that a crash here is one of ours.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/d3dx/HlslCompileResult.h"
#include "platform/d3dx/HlslCompiler.h"
#include "platform/d3dx/HlslSourceCheck.h"

namespace {

class Choices {
 public:
  explicit Choices(std::string_view bytes) : bytes_(bytes) {}
  // 0 .. count - 1; 0 once the bytes are used up.
  int Pick(int count) {
    if (at_ >= bytes_.size()) return 0;
    return static_cast<unsigned char>(bytes_[at_++]) % count;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

std::string Semantic(Choices& c, const char* const* names, int count) {
  std::string s = names[c.Pick(count)];
  if (c.Pick(3) != 0) s += std::to_string(c.Pick(10));
  return s;
}

const char* const kSwizzle[] = {"", "x", "xy", "xyz", "xyzw"};

struct Shader {
  std::string source;
  d3dx::HlslCompileOptions options;
};

Shader MakeShader(Choices& c) {
  Shader s;
  s.options.sourceName = "fuzz";
  // Now and then a pixel profile, which is refused.
  static const char* const kProfiles[] = {"vs_1_1", "vs_2_0", "vs_3_0", "vs_1_1", "vs_2_0", "vs_3_0", "vs_1_1", "ps_2_0"};
  s.options.profile = kProfiles[c.Pick(8)];
  if (c.Pick(16) == 0) s.options.entryPoint = "vsmain";
  std::string& src = s.source;
  std::string body = "  float4 t = 0;\n";

  const int constants = c.Pick(7);
  for (int i = 0; i < constants; ++i) {
    const std::string name = "k" + std::to_string(i);
    const int kind = c.Pick(12);
    std::string type, use;
    int rows = 0;
    if (kind < 4) {
      type = kind == 0 ? "float" : "float" + std::to_string(kind + 1);
    } else if (kind < 9) {
      static const int kShapes[5][2] = {{2, 2}, {3, 3}, {4, 3}, {3, 4}, {4, 4}};
      const int* shape = kShapes[kind - 4];
      rows = shape[0];
      type = "float" + std::to_string(shape[0]) + "x" + std::to_string(shape[1]);
      static const char* const kOrders[] = {"", "row_major ", "column_major "};
      type = kOrders[c.Pick(3)] + type;
    } else {
      static const char* const kOthers[] = {"int4", "bool", "uint2"};
      type = kOthers[kind - 9];
    }
    if (c.Pick(4) == 0) type = "uniform " + type;
    int elements = 0;
    std::string decl = type + " " + name;
    if (c.Pick(4) == 0) {
      elements = 1 + c.Pick(4);
      decl += "[" + std::to_string(elements) + "]";
    }
    if (c.Pick(3) == 0) decl += " : register(c" + std::to_string(c.Pick(260)) + ")";
    src += decl + ";\n";
    std::string value = name + (elements ? "[" + std::to_string(c.Pick(elements)) + "]" : "");
    if (rows) {
      use = "mul(t." + std::string(kSwizzle[rows]) + ", " + value + ").xxxx";
    } else if (kind >= 9) {
      use = "(float4)(" + value + ".xxxx)";
    } else {
      use = value + ".xxxx";
    }
    body += std::string(c.Pick(2) ? "  t += " : "  t *= ") + use + ";\n";
  }

  static const char* const kInputs[] = {"POSITION", "NORMAL",   "COLOR", "TEXCOORD",  "BLENDWEIGHT",
                                        "BLENDINDICES", "TANGENT", "BINORMAL", "PSIZE", "FOG",
                                        "POSITIONT",    "DEPTH",   "SV_Position", "BOGUS"};
  std::string params;
  const int inputs = 1 + c.Pick(4);
  for (int i = 0; i < inputs; ++i) {
    const int n = 1 + c.Pick(4);
    const std::string name = "i" + std::to_string(i);
    if (i) params += ", ";
    params += "float" + (n == 1 ? std::string() : std::to_string(n)) + " " + name + " : " +
              Semantic(c, kInputs, sizeof kInputs / sizeof kInputs[0]);
    body += "  t += " + name + ".xxxx;\n";
  }

  static const char* const kOutputs[] = {"POSITION", "SV_Position", "COLOR", "TEXCOORD", "FOG", "PSIZE", "NORMAL"};
  const int outputs = c.Pick(5);
  if (outputs == 0) {
    src += "float4 main(" + params + ") : " + Semantic(c, kOutputs, 3) + "\n{\n" + body + "  return t;\n}\n";
  } else {
    src += "struct VS_OUTPUT {\n";
    std::string fill = "  VS_OUTPUT o;\n";
    for (int i = 0; i < outputs; ++i) {
      const int n = 1 + c.Pick(4);
      const std::string name = "o" + std::to_string(i);
      src += "  float" + (n == 1 ? std::string() : std::to_string(n)) + " " + name + " : " +
             Semantic(c, kOutputs, sizeof kOutputs / sizeof kOutputs[0]) + ";\n";
      fill += "  o." + name + " = t." + kSwizzle[n] + ";\n";
    }
    src += "};\nVS_OUTPUT main(" + params + ")\n{\n" + body + fill + "  return o;\n}\n";
  }
  return s;
}

bool Same(const d3dx::HlslCompileResult& a, const d3dx::HlslCompileResult& b) {
  if (a.made != b.made || a.messages != b.messages || a.program.glsl != b.program.glsl ||
      a.program.version != b.program.version || a.program.constantsRead != b.program.constantsRead ||
      a.program.writesFog != b.program.writesFog || a.program.writesPointSize != b.program.writesPointSize ||
      a.program.inputs.size() != b.program.inputs.size() || a.table.Constants().size() != b.table.Constants().size()) {
    return false;
  }
  for (size_t i = 0; i < a.program.inputs.size(); ++i) {
    if (a.program.inputs[i].location != b.program.inputs[i].location) return false;
  }
  for (size_t i = 0; i < a.table.Constants().size(); ++i) {
    const d3dx::HlslConstant& x = a.table.Constants()[i];
    const d3dx::HlslConstant& y = b.table.Constants()[i];
    if (x.name != y.name || x.registerIndex != y.registerIndex || x.registerCount != y.registerCount ||
        x.cls != y.cls || x.rows != y.rows || x.columns != y.columns || x.elements != y.elements) {
      return false;
    }
  }
  return true;
}

void CheckText(std::string_view text) {
  std::string name, problem;
  int line = 0;
  int lines = 1;
  for (char ch : text) lines += ch == '\n';
  if (d3dx::FindBadNumber(text, name, line) && (line < 1 || line > lines || name.empty())) __builtin_trap();
  if (d3dx::FindBadGlobal(text, name, line, problem) && (line < 1 || line > lines || problem.empty())) {
    __builtin_trap();
  }
}

void CheckCompile(std::string_view choices) {
  Choices c(choices);
  const Shader shader = MakeShader(c);
  d3dx::HlslCompileResult result;
  result.made =
      d3dx::CompileHlslVertexShader(shader.source, shader.options, result.program, result.table, result.messages);
  if (result.made) {
    if (result.program.glsl.empty()) __builtin_trap();
    for (const d3dx::VertexInput& in : result.program.inputs) {
      if (d3dx::AttributeLocation(in.usage, in.usageIndex) != in.location) __builtin_trap();
    }
    for (const d3dx::HlslConstant& k : result.table.Constants()) {
      if (k.registerIndex < 0 || k.registerIndex + k.registerCount > 256) __builtin_trap();
    }
  } else if (result.messages.empty()) {
    __builtin_trap();
  }
  d3dx::HlslCompileResult back;
  if (!d3dx::DecodeHlslCompileResult(d3dx::EncodeHlslCompileResult(result), back) || !Same(result, back)) {
    __builtin_trap();
  }
}

void CheckDecode(std::string_view text) {
  d3dx::HlslCompileResult result;
  if (!d3dx::DecodeHlslCompileResult(text, result)) return;
  d3dx::HlslCompileResult back;
  if (!d3dx::DecodeHlslCompileResult(d3dx::EncodeHlslCompileResult(result), back) || !Same(result, back)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: CheckText(rest); break;
    case 1: CheckCompile(rest); break;
    default: CheckDecode(rest); break;
  }
  return 0;
}
