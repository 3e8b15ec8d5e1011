#pragma once
#include "resources/Resource.h"
#include "resources/ShaderJob.h"

namespace gfx {
class PixelShader;
}

// The pixel shader resource (kind 8): shader assembly text assembled when
// loaded into a device pixel shader for the renderer. A device below pixel
// shader 1.3 gets none; the renderer then draws with empty slots.
class CPSH : public CResource {
 public:
  CPSH() = default;
  ~CPSH() override;

  // 1 when the device's pixel shader version is below 1.3 (nothing made),
  // otherwise 1 when a shader exists afterwards and 0 when not. A shader of
  // an earlier load is released first.
  int AssembleShader();
  int Load() override { return AssembleShader(); }
  // The same load in halves for the loading passes (see CVSH). Null, so a
  // whole load, when the device takes no pixel shader.
  CThreadElement* BeginLoad() override;
  void FinishLoad(CThreadElement* job) override;
  // Releases the shader.
  void Unload() override;

  gfx::PixelShader* GetShader() const { return m_pShader; }

 private:
  // The device half; the result of AssembleShader.
  int MakeShader(CShaderThreadElement& job);
  CShaderThreadElement m_Job;
  gfx::PixelShader* m_pShader = nullptr;
};
