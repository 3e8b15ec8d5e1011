#include "resources/ShaderJob.h"

#include "foundation/StdUtils.h"
#include "platform/d3dx/HlslCompilerProcess.h"
#include "platform/d3dx/ShaderAssembler.h"
#include "resources/ResourceStream.h"
#include "resources/ShaderSource.h"

void CShaderThreadElement::ClearResults() {
  m_Opened = false;
  m_Made = false;
  m_Hlsl = false;
  m_Program = d3dx::ShaderProgram{};
  m_Table = d3dx::HlslConstantTable{};
  m_Messages.clear();
  m_ReadLines.clear();
}

unsigned CShaderThreadElement::ReadAndCompile(CThreadElement* element) {
  auto* job = static_cast<CShaderThreadElement*>(element);
  job->ClearResults();
  CStdUtils& log = GetStdUtils();
  CResourceStream stream;
  stream.SetSource(job->m_Kind, job->m_Path.c_str(), job->m_Root.c_str());
  // The job logs nothing else, so the worker's own capture of its lines
  // (ended here) has nothing more to take.
  log.BeginCapture(&job->m_ReadLines);
  job->m_Opened = stream.Open();
  log.EndCapture();
  if (job->m_Opened) {
    if (job->m_AllowHlsl && d3dx::IsHlslShaderPath(job->m_Path)) {
      d3dx::HlslCompileOptions options;
      options.sourceName = job->m_Path;
      options.entryPoint = "main";
      options.profile = "vs_1_1";
      job->m_Hlsl = true;
      // In the compiler's own process: a source it crashes on is a
      // Caution of this shader, not the engine's end.
      job->m_Made = d3dx::CompileHlslInCompilerProcess(ShaderSourceText(stream), options, job->m_Program,
                                                       job->m_Table, job->m_Messages);
    } else {
      d3dx::AssembleOptions options;
      options.sourceName = job->m_Path;
      job->m_Made = d3dx::AssembleShader(ShaderSourceText(stream), options, job->m_Program, job->m_Messages);
    }
  }
  stream.Close();
  return 0;
}
