#pragma once
#include <string>

#include "platform/d3dx/HlslConstantTable.h"
#include "platform/d3dx/ShaderProgram.h"
#include "resources/ThreadElement.h"

// The file half of a shader load: the source read and assembled, or compiled
// from HLSL, into a program whose GLSL the device only compiles. It touches
// no device, so a loading worker may run it; the shader's FinishLoad makes
// the device shader on the main thread and writes the lines of the load in
// their usual places.
class CShaderThreadElement : public CThreadElement {
 public:
  // Which resource kind's folder the source is read from (vertex or pixel
  // shader) and whether a path ending in "_hlsl" is compiled as HLSL.
  int m_Kind = 0;
  bool m_AllowHlsl = false;

  // Results, valid after the job ran.
  bool m_Opened = false;  // the source was found
  bool m_Made = false;    // a program came out
  bool m_Hlsl = false;    // compiled from HLSL; the table below is its own
  d3dx::ShaderProgram m_Program;
  d3dx::HlslConstantTable m_Table;
  std::string m_Messages;  // the assembler's or compiler's
  // Lines the reading itself logged; they belong inside the shader's
  // timing period, which the main thread opens.
  std::string m_ReadLines;

  void ClearResults();
  // The job function.
  static unsigned ReadAndCompile(CThreadElement* element);
};
