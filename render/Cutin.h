#pragma once
#include <cstdint>

#include "core/Object.h"

class CTexture;

// A picture that slides in from the left edge of the screen, stays, and
// fades out while it grows to twice its size; dead 90 frames after it
// arrived. Its owner updates, draws and deletes it.
class CCutin : public CObject {
 public:
  CCutin();

  void OnUpdate() override;
  void Draw2D() override;
  // Arrived: ends over 90 frames.
  void OnMoveEnd() override;

  // The picture slides in at height y over 15 frames; nothing without one.
  void Start(float y, CTexture* picture);

  // 1, falling to 0 over the last quarter of the ending phase.
  float Alpha() const;

  CTexture* m_pPicture = nullptr;  // a texture resource, not owned
};
