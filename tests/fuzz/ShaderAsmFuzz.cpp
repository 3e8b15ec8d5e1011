// Feeds arbitrary text to the shader assembler and, for code it lets
// through, to the translation into GLSL (no GL context is needed for
// either). Code that assembles translates, or the assembler let through
// what it should have refused; the ps_1_x stage kinds come from the first
// byte of inputs that start with a byte below 32.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/d3dx/ShaderAssembler.h"
#include "platform/d3dx/ShaderTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  d3dx::AssembleOptions options;
  options.sourceName = "fuzz";
  if (!text.empty() && static_cast<unsigned char>(text[0]) < 32) {
    const unsigned pick = static_cast<unsigned char>(text[0]);
    for (size_t i = 0; i < options.ps1xStageKinds.size(); ++i) {
      options.ps1xStageKinds[i] = static_cast<d3dx::TextureKind>((pick >> (i % 4)) % 4);
    }
    text.remove_prefix(1);
  }
  d3dx::shader::ShaderCode code;
  std::string messages;
  d3dx::ShaderAssembler assembler(options.sourceName);
  if (!assembler.Parse(text, code, messages)) {
    if (messages.find("error") == std::string::npos) __builtin_trap();
    return 0;
  }
  d3dx::ShaderProgram program;
  std::string error;
  if (!d3dx::TranslateShader(code, options.ps1xStageKinds, program, error)) __builtin_trap();
  if (program.glsl.empty()) __builtin_trap();
  return 0;
}
