/*
 * Turns HLSL vertex-shader text into GLSL 3.30 and a list of float constants with their registers.
 * glslang parses and links the checked text into SPIR-V; SPIRV-Cross then reports uniforms, inputs
 * and outputs, which are renamed and placed before it writes the GLSL, since later changes would
 * not appear in it. That GLSL is edited line by line and given a new main that hands the outputs
 * to the built-in variables. A failing step ends the compile with a message.
 */
#include "platform/d3dx/HlslCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include "platform/d3dx/HlslSourceCheck.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

namespace d3dx {

namespace {

// glslang's process-wide setup has to run once before the first TShader is made, even when several
// threads compile at the same moment.
std::once_flag gGlslangInit;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "TEXCOORD3" -> ("TEXCOORD", 3); no digits -> index 0.
void SplitSemantic(const std::string& semantic, std::string& name, int& index) {
  // Walks back over the trailing digits until d stands on the first of them: "texcoord12" gives d
  // = 8, name "TEXCOORD" and index 12. An empty semantic gives an empty name.
  std::string s = Upper(semantic);
  size_t d = s.size();
  while (d > 0 && std::isdigit(static_cast<unsigned char>(s[d - 1]))) --d;
  name = s.substr(0, d);
  index = d < s.size() ? std::atoi(s.c_str() + d) : 0;
}

// Expects the upper-case name that SplitSemantic gives. On a miss `usage` is left unset, so the
// caller must not read it after false.
bool InputUsage(const std::string& name, DeclUsage& usage) {
  static const std::pair<const char*, DeclUsage> table[] = {
      {"POSITION", DeclUsage::Position},   {"SV_POSITION", DeclUsage::Position},
      {"BLENDWEIGHT", DeclUsage::BlendWeight}, {"BLENDINDICES", DeclUsage::BlendIndices},
      {"NORMAL", DeclUsage::Normal},       {"PSIZE", DeclUsage::PSize},
      {"TEXCOORD", DeclUsage::TexCoord},   {"TANGENT", DeclUsage::Tangent},
      {"BINORMAL", DeclUsage::Binormal},   {"TESSFACTOR", DeclUsage::TessFactor},
      {"POSITIONT", DeclUsage::PositionT}, {"COLOR", DeclUsage::Color},
      {"FOG", DeclUsage::Fog},             {"DEPTH", DeclUsage::Depth},
      {"SAMPLE", DeclUsage::Sample},
  };
  for (const auto& [n, u] : table) {
    if (name == n) {
      usage = u;
      return true;
    }
  }
  return false;
}

// glslang's log lines "ERROR: 0:12: text" in the assembler's form.
std::string ConvertLog(const std::string& log, const std::string& sourceName) {
  std::string out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::string kind;
    std::string rest;
    if (line.rfind("ERROR: ", 0) == 0) {
      kind = "error";
      rest = line.substr(7);
    } else if (line.rfind("WARNING: ", 0) == 0) {
      kind = "warning";
      rest = line.substr(9);
    } else {
      continue;
    }
    if (rest.find("compilation errors.") != std::string::npos) continue;
    // "<string>:<line>: text", the string being a number or the source name
    int lineNo = 0;
    // Takes the first colon that is followed by digits and another colon, since a source name may
    // hold colons itself: in "c:/ab.fx:7: text" the colon after the drive letter is passed over
    // and the line is 7. Without such a pair the text stays whole and the line is 0.
    for (size_t c = rest.find(':'); c != std::string::npos; c = rest.find(':', c + 1)) {
      size_t d = c + 1;
      while (d < rest.size() && std::isdigit(static_cast<unsigned char>(rest[d]))) ++d;
      if (d > c + 1 && d < rest.size() && rest[d] == ':') {
        lineNo = std::atoi(rest.c_str() + c + 1);
        rest = rest.substr(d + 1);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        while (!rest.empty() && rest.back() == ' ') rest.pop_back();
        break;
      }
    }
    out += sourceName + "(" + std::to_string(lineNo) + "): " + kind + ": " + rest + "\n";
  }
  return out;
}

// One shader output, kept from reflection until the new main is written. `index` picks the
// built-in slot and `components` tells Pad how much to fill in.
struct OutputVar {
  enum Kind { Position, Color, TexCoord, Fog, PSize } kind;
  int index;
  int components;
  std::string name;
};

// Widens an output to the vec4 that the built-in variables take. Missing y and z become 0 and w
// becomes 1, so a float2 named t gives vec4(t, 0.0, 1.0); a one-component colour is spread over
// red, green and blue instead.
std::string Pad(const std::string& name, int components, bool colour) {
  switch (components) {
    case 1: return colour ? "vec4(vec3(" + name + "), 1.0)" : "vec4(" + name + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + name + ", 0.0, 1.0)";
    case 3: return "vec4(" + name + ", 1.0)";
    default: return name;
  }
}

// Owns the SPIRV-Cross context and, through it, the IR, the compiler, the resource lists and the
// GLSL text, which all die with it. The destructor covers the many early returns of the compile.
class SpvcContext {
 public:
  SpvcContext() { spvc_context_create(&ctx_); }
  ~SpvcContext() {
    if (ctx_) spvc_context_destroy(ctx_);
  }
  spvc_context get() const { return ctx_; }

 private:
  spvc_context ctx_ = nullptr;
};

}  // namespace

bool IsHlslShaderPath(std::string_view path) {
  constexpr std::string_view suffix = "_hlsl";
  return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
}

bool CompileHlslVertexShader(std::string_view source, const HlslCompileOptions& options, ShaderProgram& out,
                             HlslConstantTable& table, std::string& messages) {
  messages.clear();
  out = ShaderProgram();
  const std::string& name = options.sourceName;
  auto fail = [&](const std::string& text) {
    messages += name + "(0): error: " + text + "\n";
    return false;
  };

  // The profile only sets the version number stored in `out`; glslang is not told of it, so it
  // does not restrict what the source may use. vs_2_a is recorded as 2.0.
  int major = 0, minor = 0;
  if (options.profile == "vs_1_1") {
    major = 1;
    minor = 1;
  } else if (options.profile == "vs_2_0" || options.profile == "vs_2_a") {
    major = 2;
  } else if (options.profile == "vs_3_0") {
    major = 3;
  } else {
    return fail("unsupported profile '" + options.profile + "' (vertex profiles only)");
  }

  std::call_once(gGlslangInit, [] { glslang::InitializeProcess(); });

  std::string text(source);
  // glslang keeps these pointers and does not copy the text, so the string and the arrays must
  // live until parsing is over.
  const char* strings[] = {text.c_str()};
  const int lengths[] = {static_cast<int>(text.size())};
  const char* names[] = {name.c_str()};
  glslang::TShader shader(EShLangVertex);
  shader.setStringsWithLengthsAndNames(strings, lengths, names, 1);
  shader.setEntryPoint(options.entryPoint.c_str());
  shader.setSourceEntryPoint(options.entryPoint.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, EShLangVertex, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Makes glslang write the HLSL semantics into the SPIR-V as decorations; without them the input
  // and output loops below would find no semantic to go by.
  shader.setEnvTargetHlslFunctionality1();
  shader.setAutoMapLocations(true);
  shader.setAutoMapBindings(true);
  const EShMessages msgs = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules);
  {
    // The HLSL front end crashes on a global of type void, or one declared
    // again with another type, instead of refusing it: such a source is
    // refused here, after its macros.
    glslang::TShader first(EShLangVertex);
    first.setStringsWithLengthsAndNames(strings, lengths, names, 1);
    first.setEntryPoint(options.entryPoint.c_str());
    first.setEnvInput(glslang::EShSourceHlsl, EShLangVertex, glslang::EShClientOpenGL, 100);
    first.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    first.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    std::string preprocessed;
    glslang::TShader::ForbidIncluder includer;
    const bool done = first.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, msgs, &preprocessed,
                                       includer);
    std::string badName, problem;
    int badLine = 0;
    // The number check reads the raw text, and when it finds something the check for globals is
    // not run. If preprocessing failed, the globals are looked for in the raw text as well, and
    // the failure itself is left for the real parse to report.
    if (FindBadNumber(text, badName, badLine)) problem = "bad number";
    if (!problem.empty() ||
        FindBadGlobal(done ? std::string_view(preprocessed) : std::string_view(text), badName, badLine, problem)) {
      messages += name + "(" + std::to_string(badLine) + "): error: '" + badName + "' : " + problem + "\n";
      return false;
    }
  }
  bool parsed = shader.parse(GetDefaultResources(), 100, false, msgs);
  messages += ConvertLog(shader.getInfoLog(), name);
  if (!parsed) {
    if (messages.empty()) fail("the HLSL source does not compile");
    return false;
  }
  // Declared after the shader so that it is destroyed first: a linked program refers to its
  // shaders until it is gone.
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(msgs)) {
    messages += ConvertLog(program.getInfoLog(), name);
    return fail("the HLSL shader does not link (entry point '" + options.entryPoint + "')");
  }
  std::vector<unsigned int> spirv;
  spv::SpvBuildLogger logger;
  glslang::SpvOptions spvOptions;
  glslang::GlslangToSpv(*program.getIntermediate(EShLangVertex), spirv, &logger, &spvOptions);
  if (spirv.empty()) return fail("no SPIR-V came out of the HLSL compiler");

  SpvcContext context;
  spvc_context ctx = context.get();
  if (!ctx) return fail("SPIRV-Cross could not start");
  spvc_parsed_ir ir = nullptr;
  spvc_compiler compiler = nullptr;
  if (spvc_context_parse_spirv(ctx, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
      spvc_context_create_compiler(ctx, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
          SPVC_SUCCESS) {
    return fail(std::string("SPIRV-Cross: ") + spvc_context_get_last_error_string(ctx));
  }
  spvc_resources resources = nullptr;
  spvc_compiler_create_shader_resources(compiler, &resources);
  const spvc_reflected_resource* list = nullptr;
  size_t count = 0;

  // ---- constants ----------------------------------------------------------
  HlslConstantTable newTable;
  std::string flatName;
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
  for (size_t i = 0; i < count; ++i) {
    if (std::string(list[i].name) != "$Global") {
      return fail("constant buffer '" + std::string(list[i].name) + "' is not supported: declare globals");
    }
    spvc_type block = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
    unsigned members = spvc_type_get_num_member_types(block);
    for (unsigned m = 0; m < members; ++m) {
      spvc_type_id memberTypeId = spvc_type_get_member_type(block, m);
      spvc_type t = spvc_compiler_get_type_handle(compiler, memberTypeId);
      HlslConstant c;
      c.name = spvc_compiler_get_member_name(compiler, list[i].base_type_id, m);
      if (spvc_type_get_basetype(t) != SPVC_BASETYPE_FP32) {
        return fail("constant '" + c.name + "' is not a float type; only float constants are supported");
      }
      unsigned offset = spvc_compiler_get_member_decoration(compiler, list[i].base_type_id, m, SpvDecorationOffset);
      size_t size = 0;
      spvc_compiler_get_declared_struct_member_size(compiler, block, m, &size);
      // Offsets and sizes are in bytes and a register holds 16. A matrix of 64 bytes at offset 64
      // gets index 4 and count (64 + 15) / 16 = 4; a float3 of 12 bytes rounds up to one register.
      c.registerIndex = static_cast<int>(offset / 16);
      c.registerCount = static_cast<int>((size + 15) / 16);
      unsigned columns = spvc_type_get_columns(t);
      unsigned vecsize = spvc_type_get_vector_size(t);
      c.elements = 1;
      for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(t); ++d) {
        c.elements *= static_cast<int>(spvc_type_get_array_dimension(t, d));
      }
      if (columns > 1) {
        // glslang turns HLSL's floatRxC into a SPIR-V matrix of R columns of
        // C components; HLSL's column_major is SPIR-V's RowMajor.
        c.rows = static_cast<int>(columns);
        c.columns = static_cast<int>(vecsize);
        // A column_major float4x3 has 4 rows and 3 columns and takes three registers, one per HLSL
        // column. SetMatrix goes by this class to choose between sending rows and columns.
        bool rowMajorSpirv =
            spvc_compiler_has_member_decoration(compiler, list[i].base_type_id, m, SpvDecorationRowMajor);
        c.cls = rowMajorSpirv ? HlslConstantClass::MatrixColumns : HlslConstantClass::MatrixRows;
      } else {
        c.rows = 1;
        c.columns = static_cast<int>(vecsize);
        c.cls = vecsize == 1 ? HlslConstantClass::Scalar : HlslConstantClass::Vector;
      }
      // The sum is one past the last register, so a four-register matrix at c252 passes (256) and
      // one at c253 does not (257). The test has to come before the bits are set, to keep them
      // within the 256 registers.
      if (c.registerIndex + c.registerCount > 256) {
        return fail("constant '" + c.name + "' lies beyond register c255");
      }
      for (int r = 0; r < c.registerCount; ++r) out.constantsRead.set(c.registerIndex + r);
      newTable.Add(c);
    }
    // The block becomes a plain array of vec4 in which element n is register cn. The variable and
    // its type are both renamed, and the line rewrite below finds the declaration by that name.
    if (spvc_compiler_flatten_buffer_block(compiler, list[i].id) != SPVC_SUCCESS) {
      return fail(std::string("SPIRV-Cross: ") + spvc_context_get_last_error_string(ctx));
    }
    spvc_compiler_set_name(compiler, list[i].id, "kvc");
    spvc_compiler_set_name(compiler, list[i].base_type_id, "kvc");
    flatName = "kvc";
  }
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
  if (count) return fail("a vertex shader samples no textures here");

  // ---- inputs ---------------------------------------------------------------
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
  for (size_t i = 0; i < count; ++i) {
    const char* sem = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
    std::string semName;
    int index = 0;
    // A missing semantic becomes an empty name, which InputUsage refuses, so the calls to
    // Upper(sem) further on are reached only with a real string.
    SplitSemantic(sem ? sem : "", semName, index);
    DeclUsage usage;
    if (!InputUsage(semName, usage)) {
      return fail("input '" + std::string(list[i].name) + "' has no vertex semantic (POSITION, NORMAL, TEXCOORDn ...)");
    }
    int location = AttributeLocation(usage, index);
    if (location < 0) return fail("no vertex attribute is bound for the semantic " + Upper(sem));
    // Compares locations and not names, because two spellings can mean one attribute: TEXCOORD and
    // TEXCOORD0 both split to index 0.
    for (const VertexInput& in : out.inputs) {
      if (in.location == location) return fail("the semantic " + Upper(sem) + " is used twice");
    }
    spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, static_cast<unsigned>(location));
    spvc_compiler_set_name(compiler, list[i].id, ("ka_" + std::string(DeclUsageName(usage)) + std::to_string(index)).c_str());
    out.inputs.push_back({usage, static_cast<uint8_t>(index), static_cast<uint8_t>(location), 0xFF});
    if (usage == DeclUsage::PositionT) return fail("POSITIONT inputs are not supported in HLSL shaders");
  }

  // ---- outputs --------------------------------------------------------------
  std::vector<OutputVar> outputs;
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
  for (size_t i = 0; i < count; ++i) {
    const char* sem = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
    std::string semName;
    int index = 0;
    SplitSemantic(sem ? sem : "", semName, index);
    OutputVar o;
    // The limits put on the index below also keep it inside the colour[2] and tex[8] arrays that
    // the new main is built from.
    o.index = index;
    spvc_type t = spvc_compiler_get_type_handle(compiler, list[i].type_id);
    o.components = static_cast<int>(spvc_type_get_vector_size(t));
    if (semName == "POSITION" || semName == "SV_POSITION") {
      o.kind = OutputVar::Position;
      // The index is dropped, so POSITION0 and POSITION1 count as the same output and the second
      // one is refused.
      o.index = 0;
    } else if (semName == "COLOR" && index < 2) {
      o.kind = OutputVar::Color;
    } else if (semName == "TEXCOORD" && index < 8) {
      o.kind = OutputVar::TexCoord;
    } else if (semName == "FOG") {
      o.kind = OutputVar::Fog;
      out.writesFog = true;
    } else if (semName == "PSIZE") {
      o.kind = OutputVar::PSize;
      out.writesPointSize = true;
    } else {
      return fail("output '" + std::string(list[i].name) + "' has an unsupported semantic '" + (sem ? sem : "") + "'");
    }
    o.name = "ko_" + Upper(sem ? sem : "");
    for (const OutputVar& other : outputs) {
      if (other.kind == o.kind && other.index == o.index) return fail("the output semantic " + Upper(sem) + " is used twice");
    }
    spvc_compiler_set_name(compiler, list[i].id, o.name.c_str());
    outputs.push_back(o);
  }

  spvc_compiler_options opts = nullptr;
  spvc_compiler_create_compiler_options(compiler, &opts);
  spvc_compiler_options_set_uint(opts, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
  spvc_compiler_options_set_bool(opts, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_install_compiler_options(compiler, opts);
  const char* glsl = nullptr;
  if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl) {
    return fail(std::string("SPIRV-Cross: ") + spvc_context_get_last_error_string(ctx));
  }

  // ---- fit SPIRV-Cross's GLSL to the device's contract ----------------------
  std::istringstream in(glsl);
  std::string line, result;
  bool first = true;
  while (std::getline(in, line)) {
    if (first) {
      first = false;
      // The built-ins written further down, such as gl_FrontColor and gl_TexCoord, do not exist in
      // the core profile.
      if (line.rfind("#version", 0) == 0) {
        result += "#version 330 compatibility\n";
        continue;
      }
    }
    // SPIRV-Cross sizes the array by the block, for instance kvc[5]; it is widened to the full
    // register range.
    if (!flatName.empty() && line.rfind("uniform vec4 " + flatName + "[", 0) == 0) {
      result += "uniform vec4 " + flatName + "[256];\n";
      continue;
    }
    // The shader's own main becomes an ordinary function, which leaves the name free for the
    // wrapper that calls it.
    if (line == "void main()") {
      result += "void kmain()\n";
      continue;
    }
    bool outputDecl = false;
    for (const OutputVar& o : outputs) {
      // The leading blank and the semicolon tie the match to a whole name at the end of the line.
      // A statement such as "x = ko_COLOR0;" ends the same way, so "out " must be found too before
      // the line is changed.
      std::string tail = " " + o.name + ";";
      if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
        size_t at = line.find("out ");
        if (at != std::string::npos) {
          // Leaves "vec4 ko_COLOR0;", an ordinary global that kmain writes and the new main reads.
          result += line.substr(at + 4) + "\n";
          outputDecl = true;
        }
      }
    }
    if (!outputDecl) result += line + "\n";
  }
  result += "uniform vec2 kpixeloffset;\n";
  result += "uniform vec4 kclipplane[6];\n";
  result += "void main()\n{\n  kmain();\n";
  // Marks what the shader wrote, so that the rest can get defaults below; the fragment stage would
  // otherwise read undefined values.
  bool colour[2] = {false, false}, tex[8] = {};
  bool position = false;
  for (const OutputVar& o : outputs) {
    switch (o.kind) {
      case OutputVar::Position:
        position = true;
        result += "  gl_Position = " + Pad(o.name, o.components, false) + ";\n";
        break;
      case OutputVar::Color:
        colour[o.index] = true;
        result += std::string("  ") + (o.index == 0 ? "gl_FrontColor" : "gl_FrontSecondaryColor") + " = clamp(" +
                  Pad(o.name, o.components, true) + ", 0.0, 1.0);\n";
        break;
      case OutputVar::TexCoord:
        tex[o.index] = true;
        result += "  gl_TexCoord[" + std::to_string(o.index) + "] = " + Pad(o.name, o.components, false) + ";\n";
        break;
      case OutputVar::Fog:
        // Fog and point size are single floats, so a wider output gives its x. A plain float must
        // go without the swizzle, which GLSL 3.30 does not allow on scalars.
        result += "  gl_FogFragCoord = " + o.name + (o.components > 1 ? ".x" : "") + ";\n";
        break;
      case OutputVar::PSize:
        result += "  gl_PointSize = " + o.name + (o.components > 1 ? ".x" : "") + ";\n";
        break;
    }
  }
  if (!position) return fail("the shader writes no POSITION output");
  if (!colour[0]) result += "  gl_FrontColor = vec4(1.0);\n";
  if (!colour[1]) result += "  gl_FrontSecondaryColor = vec4(0.0);\n";
  for (int k = 0; k < 8; ++k) {
    if (!tex[k]) result += "  gl_TexCoord[" + std::to_string(k) + "] = vec4(0.0, 0.0, 0.0, 1.0);\n";
  }
  if (!out.writesFog) result += "  gl_FogFragCoord = 1.0;\n";
  // Must stay ahead of the pixel offset, so that the planes cut the position the shader gave and
  // not the shifted one.
  for (int k = 0; k < 6; ++k)
    result += "  gl_ClipDistance[" + std::to_string(k) + "] = dot(gl_Position, kclipplane[" + std::to_string(k) + "]);\n";
  // Scaled by w because the division by w follows: (x + o * w) / w = x / w + o, the same shift at
  // any depth.
  result += "  gl_Position.xy += kpixeloffset * gl_Position.w;\n}\n";

  out.stage = ShaderStage::Vertex;
  out.version = VertexShaderVersion(major, minor);
  out.glsl = std::move(result);
  // The caller's table is untouched until here, so a failed compile leaves the old constants in
  // place.
  table = std::move(newTable);
  return true;
}

}  // namespace d3dx
