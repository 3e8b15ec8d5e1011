#pragma once
#include <cstdint>

#include "core/Object.h"

class CMesh;

// The sphere a unit shows when it blocks: the mesh "reflected_sphere"
// scaled to its size, fading out.
class CReflectedWaveEffect : public CObject {
 public:
  CReflectedWaveEffect();
  ~CReflectedWaveEffect() override;

  void Draw() override;
  // Clears the size and the mesh only.
  void Reset() override;
  virtual void Start(const d3dx::Vector3& position, const d3dx::Vector3& direction, float size, int32_t frames);

  float m_Size = 0.0f;
  CMesh* m_pMesh = nullptr;  // the resource manager's
};
