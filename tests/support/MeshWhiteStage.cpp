/*
 * Draws a mesh one material at a time, one subset per material, all with the same pixel shader and
 * with the diffuse colour passed in vertex shader constant 32.
 */
#include "tests/support/MeshWhiteStage.h"

#include "render/BuiltinShaders.h"
#include "resources/Mesh.h"
#include "tests/support/GlRenderer.h"

namespace kelvo_test {

void DrawMaterialsWithWhiteStage(GlRenderer& gl, CMesh& mesh, int32_t mode) {
  gfx::Device* d = gl.renderer->GetDevice();
  d->SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::value::kFilterLinear);
  d->SetPixelShader(gl.renderer->Shaders().PixelShader(PS_NOOP_COPYV0T0T1));
  for (int32_t i = 0; i < mesh.m_MaterialCount; ++i) {
    const gfx::ColorValue& m = mesh.m_Materials[size_t(i)].diffuse;
    // The fourth component is a fixed 0; the material's own alpha is not passed.
    const float colour[4] = {m.r, m.g, m.b, 0.0f};
    d->SetVertexShaderConstantF(32, colour, 1);
    mesh.BindMaterialTextures(mode, i, mesh.m_DiffuseTextures[size_t(i)], nullptr, 0);
    mesh.m_pMesh->DrawSubset(uint32_t(i));
  }
}

}  // namespace kelvo_test
