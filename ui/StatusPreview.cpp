#include "ui/StatusPreview.h"

#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "resources/Mesh.h"

namespace {

// Draws a mesh at the origin turned by the angles (units of pi), lowered
// by `drop`, in the mode given.
void DrawPosed(CMesh* mesh, float angleX, float angleY, float drop, int32_t mode) {
  if (!mesh) return;
  CObject pose;
  pose.m_Rotation = {angleX, angleY, 0.0f};
  pose.m_Position = {0.0f, -drop, 0.0f};
  pose.SetWorldTransform();
  mesh->DrawSimple(mode, 0.0f, 0, 1.0f, nullptr);
}

void Aim(CCamera& camera, float fov, const d3dx::Vector3& from, const d3dx::Vector3& at) {
  g_pMainCamera->CopySettings(&camera);
  camera.SetAngleOfView(fov);
  camera.MoveTo(from, 0);
  camera.SetTarget(at, 0);
  camera.SetTargetMode(TARGET_POINT);
  camera.UpdateView();
}

}  // namespace

void DrawStatusPreview(const StatusPreview& p) {
  CCamera* second = g_pBackgroundCamera;
  if (!second || !g_pMainCamera || !g_pBitmapControler || !g_pBitmapControler->HasDevice()) return;
  const bool sphere = p.pass == kPreviewMain && p.sphere;
  // Nothing to draw: the cameras are left alone.
  if (!sphere && !p.unit) return;
  if (sphere) {
    Aim(*second, 0.1f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    DrawPosed(p.sphere, p.risingAngle, p.risingAngle, 0.0f, 0);
  }
  if (p.pass != kPreviewShadowMap) Aim(*second, 0.25f, {4.0f, 1.0f, -4.0f}, {0.0f, 0.0f, 0.0f});
  if (p.unit) {
    // The draw mode of each pass: shadow map 11, depth edge 15; the main
    // and glare passes draw the unit with 5 and its base with 7.
    const int32_t passMode = p.pass == kPreviewShadowMap ? 11 : p.pass == kPreviewDepthEdge ? 15 : 0;
    const int32_t unitMode = passMode ? passMode : 5;
    const int32_t baseMode = passMode ? passMode : 7;
    DrawPosed(p.unit, p.tiltX ? 0.3f * p.fallingAngle : 0.0f, p.fallingAngle, 0.0f, unitMode);
    if (p.scale) DrawPosed(p.scale, 0.0f, 0.0f, p.lowerBase ? 1.2f * p.unitRadius : 0.0f, baseMode);
  }
  // The objects drawn after this one in the same pass see through the main
  // camera again.
  if (p.pass != kPreviewShadowMap) g_pMainCamera->UpdateView();
}
