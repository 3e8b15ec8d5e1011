#pragma once
#include <cstdint>

#include "core/Object.h"

class CMuzzleFlash;
class CShockWave;
class CSlashWave;
class CWindowLiveEffect;

// The effect factory: each operation makes one effect object and hands it
// to the engine list that owns it from then on (the temporary objects,
// which draw it in the main scene pass and delete it when dead and at a
// level change, or the live objects). It keeps no effect itself.
class CEffector : public CObject {
 public:
  CEffector();
  ~CEffector() override;

  // The appear effect of a window or panel opening at (x, y) with the size
  // (a, b): revived at once, it lives one second and draws nothing; the
  // live-object list owns it. A panel may watch its m_Progress.
  CWindowLiveEffect* CreateWindowLiveEffect(float x, float y, float a, float b);
  // A slash arc at the position, turned by the angle (units of pi), fading
  // over the frames (0: none); the shrink flag narrows it as it fades.
  CSlashWave* CreateSlashWave(const d3dx::Vector3& position, float height, float width, float angle, float unused,
                              float red, float green, float blue, int32_t fadeFrames, uint8_t shrink);
  // A shock ring growing to `size` over the frames; rotation (units of pi)
  // may be null.
  CShockWave* CreateShockWave(const d3dx::Vector3& position, const d3dx::Vector3* rotation, float size,
                              int32_t frames);
  // A one-frame muzzle flash.
  CMuzzleFlash* CreateMuzzleFlash(const d3dx::Vector3& position, float size);
};

// The one instance, created and deleted by the engine object.
extern CEffector* g_pEffector;
