/*
 * Recognises a shipped shader by assembling its source and comparing the resulting GLSL text with
 * that of a loaded or bound program.
 */
#include "render/ShippedProgram.h"

#include "platform/d3dx/ShaderAssembler.h"
#include "platform/gfx/device.h"

std::string ShippedProgramTranslation(const char* source, const char* name) {
  d3dx::ShaderProgram program;
  std::string messages;
  d3dx::AssembleOptions options;
  options.sourceName = name;
  return d3dx::AssembleShader(source, options, program, messages) ? program.glsl : std::string();
}

bool IsShippedProgram(const d3dx::ShaderProgram& program, d3dx::ShaderStage stage, const std::string& translation) {
  // Without the empty test, a source that failed to assemble would match a program whose own text
  // is empty.
  return !translation.empty() && program.stage == stage && program.glsl == translation;
}

bool BoundProgramIsShipped(gfx::Device& device, d3dx::ShaderStage stage, const std::string& translation) {
  bool same = false;
  if (stage == d3dx::ShaderStage::Vertex) {
    gfx::VertexShader* shader = nullptr;
    device.GetVertexShader(&shader);
    same = shader && IsShippedProgram(shader->Program(), stage, translation);
    // The getter hands out a counted reference, so it is released here, after the comparison has
    // read the program.
    if (shader) shader->Release();
  } else {
    gfx::PixelShader* shader = nullptr;
    device.GetPixelShader(&shader);
    same = shader && IsShippedProgram(shader->Program(), stage, translation);
    if (shader) shader->Release();
  }
  return same;
}
