#pragma once
// The shader-assembly front end: vs_1_1, vs_2_0 and ps_1_1 to ps_2_0 text
// in, a checked ShaderCode (and, through AssembleShader, the translated
// ShaderProgram) out. Errors and warnings come back as text, one message a
// line, in the form
//   name(line): error: message
//   name(line): warning: message
// where name is the source name given by the caller.
#include <array>
#include <string>
#include <string_view>

#include "platform/d3dx/ShaderCode.h"
#include "platform/d3dx/ShaderProgram.h"

namespace d3dx {

struct AssembleOptions {
  std::string sourceName = "memory";
  // The texture kind each stage holds, for the ps_1_x texture instructions
  // (which, unlike ps_2_0, declare none). None: 2D, or a cube map for the
  // instructions that sample with a 3D vector (texm3x3tex, texm3x3spec,
  // texm3x3vspec, texreg2rgb).
  std::array<TextureKind, 8> ps1xStageKinds{};
};

class ShaderAssembler {
 public:
  explicit ShaderAssembler(std::string sourceName) : name_(std::move(sourceName)) {}

  // False when the text has errors. Messages (errors and warnings) are
  // appended to `messages` either way.
  bool Parse(std::string_view text, shader::ShaderCode& out, std::string& messages);

 private:
  struct Context;
  void Error(int line, const std::string& text);
  void Warning(int line, const std::string& text);

  std::string name_;
  std::string* messages_ = nullptr;
  int errors_ = 0;
};

// Assembles and translates in one step: true when a program came out.
// `messages` gets the assembler's errors and warnings (empty when there
// were none).
bool AssembleShader(std::string_view text, const AssembleOptions& options, ShaderProgram& out,
                    std::string& messages);

}  // namespace d3dx
