#pragma once
// What an HLSL vertex-shader compile gives, as one text: the compiler
// program writes it on its output and the engine keeps it in its cache.
// Only a text that reads back whole and within the bounds of a vertex
// shader (registers, attribute locations, semantics) is taken; anything
// else (a cut or damaged cache file, a compiler that died half way) is
// refused as a whole.
#include <string>
#include <string_view>

#include "platform/d3dx/HlslConstantTable.h"
#include "platform/d3dx/ShaderProgram.h"

namespace d3dx {

struct HlslCompileResult {
  bool made = false;  // a program came out
  ShaderProgram program;
  HlslConstantTable table;
  std::string messages;  // the compiler's, "name(line): error: text" lines
};

std::string EncodeHlslCompileResult(const HlslCompileResult& result);
// False, with `out` unchanged, for a text that is not a whole result.
bool DecodeHlslCompileResult(std::string_view text, HlslCompileResult& out);

}  // namespace d3dx
