#include "core/RenderHelpers.h"

namespace {

d3dx::Matrix g_World;
d3dx::Matrix g_View;
d3dx::Matrix g_Projection;

}  // namespace

// BuildRotationTranslationMatrix and NormalizeScale are the renderer's
// (render/RenderHelpers.cpp).

d3dx::Matrix& BuildOrientationMatrix(d3dx::Matrix& out, const d3dx::Vector3& direction,
                                     const d3dx::Vector3* position) {
  const d3dx::Vector3 contextUp(0.0f, 1.0f, 0.0f);
  d3dx::Vector3 forward = d3dx::Vec3Normalize(direction);
  d3dx::Vector3 right = d3dx::Vec3Normalize(-d3dx::Vec3Cross(forward, contextUp));
  d3dx::Vector3 up = d3dx::Vec3Normalize(d3dx::Vec3Cross(forward, right));
  d3dx::Vector3 origin = position ? *position : d3dx::Vector3();
  const d3dx::Vector3 rows[4] = {right, up, forward, origin};
  for (int r = 0; r < 4; ++r) {
    out.m[r][0] = rows[r].x;
    out.m[r][1] = rows[r].y;
    out.m[r][2] = rows[r].z;
    out.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
  return out;
}

void SetDeviceWorldTransform(const d3dx::Matrix& world) { g_World = world; }
const d3dx::Matrix& GetDeviceWorldTransform() { return g_World; }
void SetDeviceViewTransform(const d3dx::Matrix& view) { g_View = view; }
const d3dx::Matrix& GetDeviceViewTransform() { return g_View; }
void SetDeviceProjectionTransform(const d3dx::Matrix& projection) { g_Projection = projection; }
const d3dx::Matrix& GetDeviceProjectionTransform() { return g_Projection; }
