// Feeds arbitrary text to the HLSL vertex-shader compiler (glslang to
// SPIR-V, SPIRV-Cross to GLSL, then our constant table and attribute
// bindings; no GL context is needed). The profile comes from the first byte
// of inputs that start with a byte below 32. A compile that fails says why;
// one that succeeds gives GLSL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/d3dx/HlslCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  d3dx::HlslCompileOptions options;
  options.sourceName = "fuzz";
  if (!text.empty() && static_cast<unsigned char>(text[0]) < 32) {
    static const char* const kProfiles[] = {"vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0"};
    options.profile = kProfiles[static_cast<unsigned char>(text[0]) % 4];
    text.remove_prefix(1);
  }
  d3dx::ShaderProgram program;
  d3dx::HlslConstantTable table;
  std::string messages;
  if (d3dx::CompileHlslVertexShader(text, options, program, table, messages)) {
    if (program.glsl.empty()) __builtin_trap();
  } else if (messages.empty()) {
    __builtin_trap();
  }
  return 0;
}
