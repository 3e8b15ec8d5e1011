/*
 * Makes a device pixel shader from assembly text in two halves: the job reads and assembles the
 * text, then MakeShader hands the result to the device. AssembleShader runs both halves in a row,
 * while the loading passes call BeginLoad, run the job and come back through FinishLoad.
 */
#include "resources/PSH.h"

#include <string>

#include "foundation/StdUtils.h"
#include "platform/d3dx/ShaderProgram.h"
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "resources/ResourceKinds.h"

namespace {

bool DeviceTakesPixelShaders() {
  const uint32_t version = g_pBitmapControler ? g_pBitmapControler->GetCaps().pixelShaderVersion : 0;
  return !d3dx::PixelShaderVersionBelow13(version);
}

}  // namespace

CPSH::~CPSH() { Unload(); }

void CPSH::Unload() {
  if (m_pShader) m_pShader->Release();
  m_pShader = nullptr;
}

CThreadElement* CPSH::BeginLoad() {
  if (!DeviceTakesPixelShaders()) return nullptr;
  m_Job.Set(m_Path.c_str(), m_Root.c_str(), this, &CShaderThreadElement::ReadAndCompile);
  m_Job.m_Kind = RESOURCE_PIXEL_SHADER;
  m_Job.m_AllowHlsl = false;
  // The job is a member of this resource, so the resource must outlive the job's run.
  return &m_Job;
}

void CPSH::FinishLoad(CThreadElement* job) {
  if (job == &m_Job) MakeShader(m_Job);
}

int CPSH::AssembleShader() {
  // Checked here as well because the null from BeginLoad is not looked at below.
  if (!DeviceTakesPixelShaders()) {
    GetStdUtils().Report(m_Path.c_str(), "PSH Version<1.3");
    return 1;
  }
  BeginLoad();
  m_Job.Run();
  return MakeShader(m_Job);
}

int CPSH::MakeShader(CShaderThreadElement& job) {
  CStdUtils& log = GetStdUtils();
  std::string label = "CPSH::AssembleShader(" + m_Path + ")";
  log.BeginPeriod(label.c_str(), nullptr);
  log.WriteCaptured(job.m_ReadLines);
  // When the file did not open, a shader from an earlier load stays and the result is still 1.
  if (job.m_Opened) {
    // A reload gives back what the earlier load made.
    Unload();
    if (!job.m_Messages.empty()) log.Caution(m_Path.c_str(), job.m_Messages.c_str());
    if (!job.m_Made) {
      log.Caution(m_Path.c_str(), "Failed to D3DXAssembleShader");
    } else {
      gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
      gfx::PixelShader* shader = nullptr;
      if (!device || gfx::Failed(device->CreatePixelShader(job.m_Program, &shader)) || !shader) {
        // A failed call may still have set the pointer.
        if (shader) shader->Release();
        log.Caution(m_Path.c_str(), "Failed to CreatePixelShader");
      } else {
        m_pShader = shader;
        log.Report("Success", nullptr);
      }
    }
  }
  job.ClearResults();
  log.EndPeriod(label.c_str(), nullptr);
  return m_pShader ? 1 : 0;
}
