#include "resources/VSH.h"

#include <string>

#include "foundation/StdUtils.h"
#include "platform/d3dx/HlslCompiler.h"
#include "platform/d3dx/ShaderAssembler.h"
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/ShaderSource.h"

CVSH::~CVSH() { Unload(); }

void CVSH::Unload() {
  if (m_pShader) m_pShader->Release();
  m_pShader = nullptr;
}

bool CVSH::AssembleShader() {
  CStdUtils& log = GetStdUtils();
  CResourceStream stream;
  stream.SetSource(RESOURCE_VERTEX_SHADER, m_Path.c_str(), m_Root.c_str());
  std::string label = "CVSH::AssembleShader(" + m_Path + ")";
  log.BeginPeriod(label.c_str(), nullptr);
  if (stream.Open()) {
    // A reload gives back what the earlier load made.
    Unload();
    d3dx::ShaderProgram program;
    std::string messages;
    bool made;
    if (d3dx::IsHlslShaderPath(m_Path)) {
      d3dx::HlslCompileOptions options;
      options.sourceName = m_Path;
      options.entryPoint = "main";
      options.profile = "vs_1_1";
      d3dx::HlslConstantTable table;
      made = d3dx::CompileHlslVertexShader(ShaderSourceText(stream), options, program, table, messages);
      if (made) {
        m_ConstantTable = std::move(table);
        m_HasConstantTable = true;
      }
    } else {
      d3dx::AssembleOptions options;
      options.sourceName = m_Path;
      made = d3dx::AssembleShader(ShaderSourceText(stream), options, program, messages);
    }
    if (!messages.empty()) log.Caution(m_Path.c_str(), messages.c_str());
    if (!made) {
      log.Caution(m_Path.c_str(), "Failed to D3DXAssembleShader");
    } else {
      gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
      if (!device) {
        // No renderer to refuse the shader: nothing to end the program for.
        log.Caution(m_Path.c_str(), "Failed to CreateVertexShader");
      } else {
        gfx::VertexShader* shader = nullptr;
        if (gfx::Failed(device->CreateVertexShader(program, &shader)) || !shader) {
          if (shader) shader->Release();
          log.Assert(m_Path.c_str(), "Failed to CreateVertexShader");
        }
        m_pShader = shader;
        log.Report("Success", nullptr);
      }
    }
  }
  stream.Close();
  log.EndPeriod(label.c_str(), nullptr);
  return m_pShader != nullptr;
}
