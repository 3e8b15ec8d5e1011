#pragma once
#include <cstdint>

#include "core/Object.h"
#include "platform/gfx/device.h"

class CCommandTable;
class CTexture;

// One flare ghost: its centre on the virtual screen, the scale of the ghost
// texture's width, and its colour (alpha, red, green, blue).
struct FlareGhost {
  int32_t x = 0;
  int32_t y = 0;
  float scale = 1.0f;
  float color[4] = {1, 1, 1, 1};
};

// The sun of the scene: a camera-facing additive glow at the renderer's
// light, drawn with the world and into the glare buffer, and in the overlay
// six ghosts on the line from the light's screen position through the
// screen centre. Nothing shows while the light is behind the camera or off
// the screen. Created dead; a level change hides it and sets it up again.
class CLensFlare : public CObject {
 public:
  CLensFlare();
  ~CLensFlare() override;

  // Not guarded: the glow of the main pass (Draw, Z test only) whenever
  // the flare is not dead.
  void Render() override;
  void Draw() override;
  void DrawGlare() override;
  void Draw2D() override;

  // Width 1, following the main camera, both textures looked up again.
  void Setup();
  void SetSyncObject(CObject* object) { m_pSyncObject = object; }

  // The six ghosts for the light at screen point (sx, sy) and the screen
  // centre (cx, cy), all in virtual units.
  static void ComputeGhosts(float sx, float sy, float cx, float cy, FlareGhost out[6]);
  // Whether a world point lies on the screen in front of the current camera
  // (its field of view and aspect, near 0.1, far 1000), and where: screen x
  // and y on the viewport given.
  static bool IsOnScreen(const d3dx::Vector3& point, const gfx::Viewport& viewport, d3dx::Vector3* screen);

  float m_LightSourceWidth = 1.0f;
  CObject* m_pSyncObject = nullptr;  // not owned; must be set for the glow
  CTexture* m_pGhostTexture = nullptr;  // "lensflare"
  CTexture* m_pGlowTexture = nullptr;   // "flareadd"

 private:
  void DrawGlow(int32_t zMode);
};

// "LensFlare" rows.
void RegisterLensFlareCommands(CCommandTable& table);

// The one instance, created and deleted by the engine object.
extern CLensFlare* g_pLensFlare;
