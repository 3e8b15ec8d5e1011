#pragma once
// HLSL vertex shaders: glslang compiles the source to SPIR-V, SPIRV-Cross
// writes GLSL for the compatibility profile, and the shader's global
// constants become a constant table (name -> float register) read from the
// device's shared kvc array, as ShaderProgram.h describes.
//
// Parameters of the entry point are vertex inputs by their semantics
// (POSITION, NORMAL, TEXCOORDn, COLORn, TANGENT, BINORMAL, BLENDWEIGHT,
// BLENDINDICES, PSIZE, FOG), bound at the locations of AttributeTable();
// outputs by POSITION (or SV_Position), COLORn, TEXCOORDn, FOG and PSIZE.
// A global may be placed with ": register(cN)".
#include <string>
#include <string_view>

#include "platform/d3dx/HlslConstantTable.h"
#include "platform/d3dx/ShaderProgram.h"

namespace d3dx {

struct HlslCompileOptions {
  std::string sourceName = "memory";
  std::string entryPoint = "main";
  std::string profile = "vs_1_1";  // vs_1_1, vs_2_0 or vs_3_0
};

// A vertex shader resource is compiled as HLSL when its path ends in exactly
// "_hlsl" (case-sensitive); any other path is shader assembly.
bool IsHlslShaderPath(std::string_view path);

// True when a program came out; `table` is replaced by the new shader's
// constants. `messages` gets the compiler's errors and warnings as
//   name(line): error: text
bool CompileHlslVertexShader(std::string_view source, const HlslCompileOptions& options, ShaderProgram& out,
                             HlslConstantTable& table, std::string& messages);

}  // namespace d3dx
