/*
 * Passes the light's colour, aim and position on to the vertex shader as each one changes, with
 * SendConstant as the common path to the device.
 */
#include "render/Light.h"

#include "render/RenderContext.h"

namespace {

void SendConstant(uint32_t reg, float x, float y, float z, float w) {
  // Without a device the value is dropped, not queued; it reaches the shader only when it is sent
  // again.
  if (!g_pRenderContext || !g_pRenderContext->m_pDevice) return;
  const float v[4] = {x, y, z, w};
  g_pRenderContext->m_pDevice->SetVertexShaderConstantF(reg, v, 1);
}

}  // namespace

// Sets just the stored colour; the shader register is written by SetColor or ResetColor.
CLight::CLight() { InitColorWhite(m_Color); }

void CLight::OnTargetChanged() {
  const d3dx::Vector3* d = GetDirection();
  SendConstant(kDirectionRegister, d->x, d->y, d->z, 0.0f);
}

void CLight::OnPositionChanged() { SendConstant(kPositionRegister, m_Position.x, m_Position.y, m_Position.z, 0.0f); }

void CLight::ResetColor() { SetColor(1.0f, 1.0f, 1.0f, 1.0f); }

void CLight::SetColor(float r, float g, float b, float a) {
  m_Color = d3dx::Color(r, g, b, a);
  SendConstant(kColorRegister, r, g, b, a);
}
