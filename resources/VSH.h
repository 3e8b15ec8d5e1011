#pragma once
#include "platform/d3dx/HlslConstantTable.h"
#include "resources/Resource.h"
#include "resources/ShaderJob.h"

namespace gfx {
class VertexShader;
}

// The vertex shader resource (kind 4): shader assembly text, or HLSL for a
// path ending in exactly "_hlsl", turned into a device vertex shader when
// loaded. An HLSL shader keeps its constant table so that named constants
// can be set.
class CVSH : public CResource {
 public:
  CVSH() = default;
  ~CVSH() override;

  // True when a shader exists afterwards. A shader of an earlier load is
  // released first; the constant table is replaced only by a compile that
  // succeeds. A shader the device refuses ends the program.
  bool AssembleShader();
  int Load() override { return AssembleShader() ? 1 : 0; }
  // The same load in halves for the loading passes: the source is read and
  // compiled by the job (a worker may run it), the device shader made by
  // FinishLoad on the main thread.
  CThreadElement* BeginLoad() override;
  void FinishLoad(CThreadElement* job) override;
  // Releases the shader; the constant table is kept.
  void Unload() override;

  gfx::VertexShader* GetShader() const { return m_pShader; }
  // Null until an HLSL compile has succeeded.
  const d3dx::HlslConstantTable* GetConstantTable() const { return m_HasConstantTable ? &m_ConstantTable : nullptr; }

 private:
  // The device half.
  void MakeShader(CShaderThreadElement& job);
  CShaderThreadElement m_Job;
  gfx::VertexShader* m_pShader = nullptr;
  d3dx::HlslConstantTable m_ConstantTable;
  bool m_HasConstantTable = false;
};
