#pragma once
// Turns checked shader-assembly code into GLSL for the compatibility
// profile, following the binding contract of ShaderProgram.h.
#include <array>
#include <string>

#include "platform/d3dx/ShaderCode.h"
#include "platform/d3dx/ShaderProgram.h"

namespace d3dx {

// `ps1xStageKinds`: the texture kind of each stage for the ps_1_x texture
// instructions (None: chosen by the instruction). False (with `error`) only
// for code the assembler would not have let through.
bool TranslateShader(const shader::ShaderCode& code, const std::array<TextureKind, 8>& ps1xStageKinds,
                     ShaderProgram& out, std::string& error);

}  // namespace d3dx
