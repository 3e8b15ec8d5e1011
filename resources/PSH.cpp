#include "resources/PSH.h"

#include <string>

#include "foundation/StdUtils.h"
#include "platform/d3dx/ShaderAssembler.h"
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/ShaderSource.h"

CPSH::~CPSH() { Unload(); }

void CPSH::Unload() {
  if (m_pShader) m_pShader->Release();
  m_pShader = nullptr;
}

int CPSH::AssembleShader() {
  CStdUtils& log = GetStdUtils();
  uint32_t version = g_pBitmapControler ? g_pBitmapControler->GetCaps().pixelShaderVersion : 0;
  if (d3dx::PixelShaderVersionBelow13(version)) {
    log.Report(m_Path.c_str(), "PSH Version<1.3");
    return 1;
  }
  std::string label = "CPSH::AssembleShader(" + m_Path + ")";
  log.BeginPeriod(label.c_str(), nullptr);
  CResourceStream stream;
  stream.SetSource(RESOURCE_PIXEL_SHADER, m_Path.c_str(), m_Root.c_str());
  if (stream.Open()) {
    // A reload gives back what the earlier load made.
    Unload();
    d3dx::ShaderProgram program;
    std::string messages;
    d3dx::AssembleOptions options;
    options.sourceName = m_Path;
    bool assembled = d3dx::AssembleShader(ShaderSourceText(stream), options, program, messages);
    if (!messages.empty()) log.Caution(m_Path.c_str(), messages.c_str());
    if (!assembled) {
      log.Caution(m_Path.c_str(), "Failed to D3DXAssembleShader");
    } else {
      gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
      gfx::PixelShader* shader = nullptr;
      if (!device || gfx::Failed(device->CreatePixelShader(program, &shader)) || !shader) {
        if (shader) shader->Release();
        log.Caution(m_Path.c_str(), "Failed to CreatePixelShader");
      } else {
        m_pShader = shader;
        log.Report("Success", nullptr);
      }
    }
  }
  stream.Close();
  log.EndPeriod(label.c_str(), nullptr);
  return m_pShader ? 1 : 0;
}
