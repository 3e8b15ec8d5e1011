#include "render/ShippedProgram.h"

#include "platform/d3dx/ShaderAssembler.h"

std::string ShippedProgramTranslation(const char* source, const char* name) {
  d3dx::ShaderProgram program;
  std::string messages;
  d3dx::AssembleOptions options;
  options.sourceName = name;
  return d3dx::AssembleShader(source, options, program, messages) ? program.glsl : std::string();
}

bool IsShippedProgram(const d3dx::ShaderProgram& program, d3dx::ShaderStage stage, const std::string& translation) {
  return !translation.empty() && program.stage == stage && program.glsl == translation;
}
