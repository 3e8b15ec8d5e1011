/*
 * Passes the world, view and projection matrices to the renderer's device, reads them back, and
 * builds an orientation matrix from a direction. Each setter keeps a copy before sending; each
 * getter refreshes that copy from the device when it can, and otherwise returns the last one kept.
 */
#include "core/RenderHelpers.h"

#include "render/BitmapControler.h"

namespace {

// The last transforms set, kept for the time without a device; with one,
// the device's own are sent and read back.
d3dx::Matrix g_World;
d3dx::Matrix g_View;
d3dx::Matrix g_Projection;

gfx::Device* Device() { return g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr; }

void SetTransform(gfx::TransformState state, d3dx::Matrix& kept, const d3dx::Matrix& m) {
  kept = m;
  if (gfx::Device* device = Device()) device->SetTransform(state, m);
}

const d3dx::Matrix& GetTransform(gfx::TransformState state, d3dx::Matrix& kept) {
  if (gfx::Device* device = Device()) {
    d3dx::Matrix m;
    if (gfx::Succeeded(device->GetTransform(state, m))) kept = m;
  }
  // The reference is to the kept global, so a later set or get of the same transform changes what
  // the caller sees; copy it to hold on to a value.
  return kept;
}

}  // namespace

// BuildRotationTranslationMatrix and NormalizeScale are the renderer's
// (render/RenderHelpers.cpp).

d3dx::Matrix& BuildOrientationMatrix(d3dx::Matrix& out, const d3dx::Vector3& direction,
                                     const d3dx::Vector3* position) {
  const d3dx::Vector3 contextUp(0.0f, 1.0f, 0.0f);
  d3dx::Vector3 forward = d3dx::Vec3Normalize(direction);
  // The minus turns the product into up x forward. For the direction (0, 0, 1) this gives right
  // (1, 0, 0), and the next line gives up (0, 1, 0).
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

void SetDeviceWorldTransform(const d3dx::Matrix& world) { SetTransform(gfx::TransformState::World, g_World, world); }
const d3dx::Matrix& GetDeviceWorldTransform() { return GetTransform(gfx::TransformState::World, g_World); }
void SetDeviceViewTransform(const d3dx::Matrix& view) { SetTransform(gfx::TransformState::View, g_View, view); }
const d3dx::Matrix& GetDeviceViewTransform() { return GetTransform(gfx::TransformState::View, g_View); }
void SetDeviceProjectionTransform(const d3dx::Matrix& projection) {
  SetTransform(gfx::TransformState::Projection, g_Projection, projection);
}
const d3dx::Matrix& GetDeviceProjectionTransform() {
  return GetTransform(gfx::TransformState::Projection, g_Projection);
}
