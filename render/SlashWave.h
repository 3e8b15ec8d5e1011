#pragma once
#include <cstdint>

#include "core/Object.h"

class CTexture;

// A slash arc: a camera-facing additive quad turned by its angle that
// grows (or, with the shrink flag, narrows) while it fades out.
class CSlashWave : public CObject {
 public:
  // Fade frames of 0 kill it at once.
  CSlashWave(const d3dx::Vector3& position, float height, float width, int32_t fadeFrames, float angle, float unused,
             float red, float green, float blue, uint8_t shrink);
  ~CSlashWave() override;

  void Draw() override;
  // The quad's width and height now.
  void QuadSize(float& width, float& height) const;

  float m_Angle = 0.0f;
  float m_Height = 0.0f;
  float m_Width = 0.0f;
  CTexture* m_pTexture = nullptr;  // the resource manager's
  float m_Red = 1.0f, m_Green = 1.0f, m_Blue = 1.0f;
  uint8_t m_Shrink = 0;
};
