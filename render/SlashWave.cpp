/*
 * Shows a turned quad whose ending starts in the constructor, so that its whole life is the fade;
 * Draw takes the size from how far that ending has come.
 */
#include "render/SlashWave.h"

#include "render/BitmapControler.h"
#include "render/EffectResources.h"
#include "render/RenderStateBlock.h"
#include "resources/Texture.h"

CSlashWave::CSlashWave(const d3dx::Vector3& position, float height, float width, int32_t fadeFrames, float angle,
                       float, float red, float green, float blue, uint8_t shrink)
    : m_Angle(angle), m_Height(height), m_Width(width), m_Red(red), m_Green(green), m_Blue(blue), m_Shrink(shrink) {
  MoveTo(position, 0);
  if (fadeFrames > 0)
    End(fadeFrames, 0);
  else
    Kill();
  m_pTexture = FindEffectTexture(shrink ? "slash2" : "slash");
}

CSlashWave::~CSlashWave() = default;

// Height grows with the share in both forms, only the width differs. At a share of 0.25, width 4
// and height 2 give 1 by 0.5, or 3 by 0.5 with the shrink flag.
void CSlashWave::QuadSize(float& width, float& height) const {
  const float t = EndingShare();
  width = m_Shrink ? m_Width * (1.0f - t) : m_Width * t;
  height = m_Height * t;
}

void CSlashWave::Draw() {
  if (!m_pTexture) return;
  if (g_pBitmapControler) g_pBitmapControler->ApplyRenderState(RenderStateBlock());
  SetBillboardTransform(0.0f, 0.0f, m_Angle, 0.0f, 0.0f, 0.0f);
  float w = 0.0f, h = 0.0f;
  QuadSize(w, h);
  UseFixedFunction();
  m_pTexture->DrawQuad3D(1, 0, 0, 0, 0.0f, 0.0f, w, h, 1.0f, m_Red, m_Green, m_Blue, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
}
