/*
 * Builds a device vertex shader from source in two halves that meet in m_Job. BeginLoad fills in
 * the job, its function reads and compiles the source, and FinishLoad passes the result to
 * MakeShader, which talks to the device. AssembleShader runs the same sequence in one call.
 */
#include "resources/VSH.h"

#include <string>

#include "foundation/StdUtils.h"
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "resources/ResourceKinds.h"

CVSH::~CVSH() { Unload(); }

void CVSH::Unload() {
  if (m_pShader) m_pShader->Release();
  m_pShader = nullptr;
}

CThreadElement* CVSH::BeginLoad() {
  m_Job.Set(m_Path.c_str(), m_Root.c_str(), this, &CShaderThreadElement::ReadAndCompile);
  m_Job.m_Kind = RESOURCE_VERTEX_SHADER;
  m_Job.m_AllowHlsl = true;
  return &m_Job;
}

void CVSH::FinishLoad(CThreadElement* job) {
  if (job == &m_Job) MakeShader(m_Job);
}

bool CVSH::AssembleShader() {
  BeginLoad();
  m_Job.Run();
  MakeShader(m_Job);
  return m_pShader != nullptr;
}

void CVSH::MakeShader(CShaderThreadElement& job) {
  CStdUtils& log = GetStdUtils();
  std::string label = "CVSH::AssembleShader(" + m_Path + ")";
  log.BeginPeriod(label.c_str(), nullptr);
  // The lines kept in the job are written here, so they fall inside this shader's log period even
  // when a worker ran the job.
  log.WriteCaptured(job.m_ReadLines);
  // When the source was not opened the block is skipped, so a shader from an earlier load survives
  // and AssembleShader still returns true.
  if (job.m_Opened) {
    // A reload gives back what the earlier load made.
    Unload();
    if (job.m_Hlsl && job.m_Made) {
      m_ConstantTable = std::move(job.m_Table);
      m_HasConstantTable = true;
    }
    if (!job.m_Messages.empty()) log.Caution(m_Path.c_str(), job.m_Messages.c_str());
    if (!job.m_Made) {
      log.Caution(m_Path.c_str(), "Failed to D3DXAssembleShader");
    } else {
      gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
      if (!device) {
        // No renderer to refuse the shader: nothing to end the program for.
        log.Caution(m_Path.c_str(), "Failed to CreateVertexShader");
      } else {
        gfx::VertexShader* shader = nullptr;
        // A success code that comes with a null shader counts as a failure too.
        if (gfx::Failed(device->CreateVertexShader(job.m_Program, &shader)) || !shader) {
          if (shader) shader->Release();
          log.Assert(m_Path.c_str(), "Failed to CreateVertexShader");
        }
        m_pShader = shader;
        log.Report("Success", nullptr);
      }
    }
  }
  job.ClearResults();
  log.EndPeriod(label.c_str(), nullptr);
}
