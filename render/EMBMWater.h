#pragma once
#include <cstdint>

#include "core/Object.h"
#include "platform/d3dx/Math.h"
#include "platform/gfx/device.h"
#include "render/SkyUnderWater.h"

class CResource;
namespace gfx {
class VertexBuffer;
}

// The bump-mapped water surface: a flat grid at height 0 whose stage-0 bump
// matrix turns every frame, so that the reflection it samples on stage 1
// ripples. It also owns the water plane y = 0 at which the reflection pass
// mirrors the actors and the sky box. Created dead; "Water.Show" builds the
// grid (50 x 50) and shows it. Updated in the scene step, drawn (unguarded
// Render) in the foreground.
class CEMBMWater : public CObject {
 public:
  CEMBMWater();
  ~CEMBMWater() override;

  // Age + 1; the object's update unless dead; the ripple turns.
  int32_t Update() override;
  // Alive, the grid built anew for 50 x 50, the shader and texture looked up
  // again.
  void Revive() override;
  // Not guarded: the draw body runs whenever the water is not dead.
  void Render() override;
  // The grid with the bump-environment stages (needs the device and the
  // grid; nothing on a late frame).
  void Draw() override;

  // Columns and rows = truncate(size) / 4; false (no grid) when the buffer
  // cannot be made.
  bool CreateGeometry(float width, float depth);
  // The plane y = 0, normal up: the mirror of the reflection pass.
  static void GetWaterPlane(d3dx::Plane& out);
  // User clip plane 0 keeps what lies at or below the water (y <= 0), in
  // world space; the device carries it into clip space for shader draws.
  static void BeginReflection();
  static void EndReflection();
  // The texels of a side x side reflection target that the water's stage-1
  // lookups can reach when it is drawn with `viewProjection` (its world is
  // the identity): the grid's screen area, grown by the largest bump offset
  // and the filter's neighbours. False when the water is dead or has no
  // grid: then no area is known.
  bool ReflectionArea(const d3dx::Matrix& viewProjection, int32_t side, gfx::Rect& out) const;
  // The reflection pass of this frame was cut to the area for these
  // matrices; the next draw checks that it is drawn with them. Once a draw
  // is not, no area is trusted again (m_ReflectionAreaMissed).
  void ReflectionAreaUsedFor(const d3dx::Matrix& viewProjection);
  // The rectangle of the viewport `vp` that the sky box still has to be
  // drawn in when the water is drawn with `viewProjection`: the viewport
  // less the band of whole rows (at its bottom or its top) whose every
  // pixel the grid covers with a pixel to spare. False when there is no
  // such band (none, or one in the middle), the water is dead or has no
  // grid.
  bool SkyArea(const d3dx::Matrix& viewProjection, const gfx::Viewport& vp, gfx::Rect& sky) const;

  gfx::VertexBuffer* m_pVertexBuffer = nullptr;
  int32_t m_Columns = 0;
  int32_t m_Rows = 0;
  int32_t m_TriangleCount = 0;
  float m_HalfWidth = 0.0f, m_HalfDepth = 0.0f;  // the grid's extent about the origin
  float m_BumpMatrix[4] = {0, 0, 0, 0};  // m00, m01, m10, m11
  float m_Angle = 0.0f;
  d3dx::Matrix m_ReflectionAreaFor;
  bool m_ReflectionAreaUsed = false;
  bool m_ReflectionAreaMissed = false;
  // The sky box's rows under the water, checked against each draw.
  CSkyUnderWater m_SkyUnderWater;
  CResource* m_pWaveShader = nullptr;    // vertex shader "bumpwave"
  CResource* m_pBumpTexture = nullptr;   // texture "embm"

 private:
  void ReleaseGeometry();
  void LookUpResources();
};

// The one instance, created and deleted by the engine object.
extern CEMBMWater* g_pEMBMWater;
